#pragma once

// Cuts the data section of a CEF file into records. Values are separated by commas (blanks and
// line ends around them do not matter); a record ends at the end-of-record marker, or, when the
// header names none, at the end of its line unless the next line starts with a comma. A quoted
// text is one value whatever it holds; "!" outside quotes starts a comment up to the line end.
// The data section ends at the end of the file or at the line that starts with the terminator
// text of DATA_UNTIL.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One value of a record: its bytes start `offset` bytes after the record's base pointer.
struct CefValueSpan {
    uint32_t offset;
    uint32_t length;
};

struct CefRecord {
    const char* base = nullptr;
    std::vector<CefValueSpan> values;

    const char* begin(const CefValueSpan& v) const { return base + v.offset; }
    const char* end(const CefValueSpan& v) const { return base + v.offset + v.length; }
};

class CefRecordScanner {
public:
    // Scans data[start, size). `maxValues` bounds what one record keeps (a record without its
    // marker would otherwise swallow the rest of the file).
    void reset(const char* data, std::size_t size, std::size_t start, std::string marker,
               std::string terminator, std::size_t maxValues);

    // 100 with the next record in `record`; -100 at the end of the data section (no values), or
    // for a record cut off by the end (its values are kept).
    int next(CefRecord& record);

    // Offset of the first byte not yet scanned.
    std::size_t position() const { return static_cast<std::size_t>(pos_ - data_); }

private:
    bool atTerminator(const char* p) const;
    const char* findStop(const char* q, const char* e) const;
    [[gnu::always_inline]] bool addValue(CefRecord& record, const char* b, const char* e) {
        if (record.values.empty())
            record.base = b;
        const std::size_t offset = static_cast<std::size_t>(b - record.base);
        const std::size_t length = static_cast<std::size_t>(e - b);
        if (record.values.size() >= maxValues_ || ((offset | length) >> 32) != 0)
            return false;
        record.values.push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(length)});
        return true;
    }

    const char* data_ = nullptr;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    std::string marker_;
    std::string terminator_;
    std::size_t maxValues_ = 0;
    bool atLineStart_ = true;
    bool ended_ = true;
    bool stop_[256] = {};
    char markerFirst_ = ',';
};
