#pragma once

// A whole file mapped read-only into memory, for one sequential pass. Pages behind the reading
// position can be handed back so that the resident size stays small whatever the file size.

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

private:
    bool open_ = false;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
};
