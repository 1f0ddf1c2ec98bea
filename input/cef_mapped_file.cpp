#include "input/cef_mapped_file.h"

#include "vocabulary/status_codes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Pages are handed back in steps of this size, so the calls stay rare.
constexpr std::size_t kReleaseStep = 8u << 20;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

int CefMappedFile::open(const QString& fileName) {
    close();
    openError_.clear();
    const QByteArray path = fileName.toLocal8Bit();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        openError_ = systemReason(errno);
        return kStatusFail;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        openError_ = systemReason(errno);
        ::close(fd);
        return kStatusFail;
    }
    if (!S_ISREG(st.st_mode)) {
        openError_ = S_ISDIR(st.st_mode) ? QStringLiteral("is a directory")
                                         : QStringLiteral("is not a regular file");
        ::close(fd);
        return kStatusFail;
    }
    size_ = static_cast<std::size_t>(st.st_size);
    if (size_ > 0) {
        void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            openError_ = systemReason(errno);
            ::close(fd);
            size_ = 0;
            return kStatusFail;
        }
        data_ = static_cast<char*>(map);
        ::madvise(map, size_, MADV_SEQUENTIAL);
        guard_.watch(data_, size_);
    }
    ::close(fd); // the mapping keeps the file alive
    released_ = 0;
    open_ = true;
    return kStatusOk;
}

void CefMappedFile::close() {
    guard_.release();
    if (data_ != nullptr)
        ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    released_ = 0;
    open_ = false;
}

void CefMappedFile::releaseBefore(std::size_t offset) {
    if (data_ == nullptr || offset > size_)
        return;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = offset / page * page;
    if (end < released_ + kReleaseStep)
        return;
    // Unmodified pages of a private file mapping are dropped and would be read again from the
    // file on a later access, so this never loses data.
    ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}
