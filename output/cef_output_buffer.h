#pragma once

// The byte sink of the moments file: a write buffer in front of a file that is written under a
// temporary name beside its target and renamed over the target only when committed.
//
// Write errors are sticky: after the first failed write nothing more is written, hasError() is
// true and errorString() holds the system's reason; a commit then fails and leaves the target
// untouched.

#include <QString>
#include <memory>
#include <string_view>

class QSaveFile;

class CefOutputBuffer {
public:
    CefOutputBuffer();
    ~CefOutputBuffer(); // discards an uncommitted file
    CefOutputBuffer(const CefOutputBuffer&) = delete;
    CefOutputBuffer& operator=(const CefOutputBuffer&) = delete;

    bool open(const QString& name);
    // Flushes, syncs and renames the file to its target name; false on any error so far.
    bool commit();
    void discard();

    bool isOpen() const { return file_ != nullptr; }
    bool hasError() const { return error_; }
    QString errorString() const { return errorText_; }

    void append(char c) {
        if (used_ == kCapacity)
            flush();
        buffer_[used_++] = c;
    }
    void append(std::string_view text);
    void append(const char* text) { append(std::string_view(text)); }
    void append(const QString& text);
    void appendGeneral(double value);
    void appendInteger(int value);
    void endLine() { append('\n'); }

private:
    static constexpr size_t kCapacity = 64 * 1024;

    void flush();
    void writeThrough(const char* data, size_t length);
    char* reserve(size_t length);
    void fail(const QString& reason);

    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    bool error_ = false;
    QString errorText_;
};
