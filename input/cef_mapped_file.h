#pragma once

// A whole file mapped read-only into memory, for one sequential pass. Pages behind the reading
// position can be handed back so that the resident size stays small whatever the file size.
// A file cut short by another program while mapped reads as zeros past the cut and is marked.

#include "input/mapping_guard.h"

#include <QString>
#include <cstddef>

class CefMappedFile {
public:
    CefMappedFile() = default;
    ~CefMappedFile() { close(); }
    CefMappedFile(const CefMappedFile&) = delete;
    CefMappedFile& operator=(const CefMappedFile&) = delete;

    // 100, or -100 when the file cannot be opened or mapped. An empty file maps to no bytes.
    int open(const QString& fileName);
    void close();
    bool isOpen() const { return open_; }

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }

    // Tells the system that nothing before `offset` will be read again.
    void releaseBefore(std::size_t offset);

    // Whether the file was found shorter than when it was opened (its tail read as zeros).
    bool cutShort() const { return guard_.faulted(); }
    // The system's reason why the last open() failed.
    const QString& openError() const { return openError_; }

private:
    bool open_ = false;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
    MappingGuard guard_;
    QString openError_;
};
