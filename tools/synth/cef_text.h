#pragma once

// Text output of the generated CEF files: a buffered file that writes in large blocks, number
// formatting without locale or allocation, and the header blocks that archive readers expect
// ("KEYWORD = value" with a blank on each side of "=").

#include <QString>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace synth {

// Appends to a large in-memory block and hands it to the file whenever it fills, so that a
// multi-GB file is written with flat memory. Closes the file on destruction.
class BufferedFile {
public:
    BufferedFile() = default;
    ~BufferedFile();
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    bool open(const QString& path);
    // Flushes and closes; false when any write failed.
    bool close();
    std::size_t bytesWritten() const { return written_ + buffer_.size(); }

    // Room for at least `n` more characters; returns where to write them. Call commit(end) after.
    char* reserve(std::size_t n);
    void commit(char* end) { buffer_.resize(std::size_t(end - buffer_.data())); }
    void append(std::string_view text);

private:
    void flush();

    std::FILE* file_ = nullptr;
    std::string buffer_;
    std::size_t written_ = 0;
    bool failed_ = false;
};

// Number texts. Floats in scientific notation with `digits` significant digits; doubles in the
// shortest text that reads back to the same value.
char* putFloat(char* out, float value, int digits);
char* putFixed(char* out, double value, int decimals);
char* putInt(char* out, long long value);
char* putDouble(char* out, double value);

// One variable description of a CEF header.
struct CefVariable {
    CefVariable(std::string fullName, std::string type, std::vector<int> extents = {})
        : name(std::move(fullName)), valueType(std::move(type)), sizes(std::move(extents)) {}

    std::string name;       // full name, quantity__DATASET_ID
    std::string valueType;  // FLOAT, INT, ISO_TIME, DOUBLE, CHAR
    std::vector<int> sizes; // empty: a single value
    std::string parameterType = "Support_Data";
    std::string units;     // empty: none written
    std::string fillValue; // empty: none written
    std::string fieldName;
    std::string property;
    std::string deltaPlus, deltaMinus; // names of the delta variables, or constants
    std::string depend0;
    std::string labelAxis;
    std::string siConversion;
    std::string extra; // further "KEY = value" lines, ready formatted
};

// Builds the header text.
class CefHeader {
public:
    void comment(std::string_view text);
    void line(std::string_view keyword, std::string_view value);
    void quoted(std::string_view keyword, std::string_view value);
    // START_META / ENTRY / END_META with one quoted entry per text.
    void meta(std::string_view name, const std::vector<std::string>& entries);
    // A metadata block whose entry is not quoted and carries a VALUE_TYPE (e.g. ISO_TIME_RANGE).
    void metaTyped(std::string_view name, std::string_view valueType, std::string_view entry);
    void variable(const CefVariable& v);
    void dataUntil();
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace synth
