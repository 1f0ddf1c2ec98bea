#pragma once

// Protection of a read-only file mapping against the file being cut short by another program
// while it is mapped. Touching a mapped page that lies wholly beyond the file's new end raises
// SIGBUS, which would end the process. While a mapping is watched, a bus error inside it instead
// replaces the rest of the mapping by zero pages and marks the mapping as faulted; the reader
// checks that mark once per record and fails cleanly, naming the file.
//
// The signal handler is installed on first use and hands any other bus error on to the handler
// that was there before it (or to the default action).

#include <cstddef>

class MappingGuard {
public:
    MappingGuard() = default;
    ~MappingGuard() { release(); }
    MappingGuard(const MappingGuard&) = delete;
    MappingGuard& operator=(const MappingGuard&) = delete;

    // Starts watching [begin, begin + size). A guard watches one mapping at a time.
    void watch(const char* begin, std::size_t size);
    // Stops watching; call before the mapping is removed.
    void release();
    // Whether the watched file was found cut short since watch().
    bool faulted() const;

private:
    int slot_ = -1;
};
