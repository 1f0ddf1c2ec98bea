/*
 * Unpacks a delivered tar or gzip tar into a staging folder and checks the archive strictly along
 * the way. ReplySource reads the file and inflates it with zlib, then feeds tar bytes to
 * libarchive through readReply. unpackTar reads each header, refuses unsafe names, links and
 * special files, and writes regular files under limits on entry count, unpacked size and inflate
 * ratio. After the tar's end, drain reads the rest of the compressed stream, so a cut or corrupt
 * gzip tail still fails.
 */
#include "download/tar_unpack.h"

#include "vocabulary/vocabulary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <zlib.h>

namespace {

struct ArchiveReadFree {
    // Lets unique_ptr free the libarchive reader on every return path.
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadFree>;

constexpr size_t kReadBlock = 64 * 1024;

// The compressed reply, inflated here rather than by libarchive: its gzip reader takes a stream
// cut short for a complete one, and a truncated download must never pass. Plain tar goes through
// unchanged.
class ReplySource {
public:
    ~ReplySource() {
        // Only a stream that inflateInit2 accepted is ended.
        if (inflating_)
            inflateEnd(&stream_);
    }

    bool open(const QString& path, QString* error) {
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Unable to read %1: %2").arg(path, file_.errorString());
            return false;
        }
        // peek does not consume the bytes, so plain tar is read from offset 0.
        const QByteArray magic = file_.peek(2);
        gzip_ = magic.size() == 2 && uchar(magic[0]) == 0x1f && uchar(magic[1]) == 0x8b;
        if (gzip_) {
            // 16 + window bits: a gzip wrapper, whose trailer (CRC-32 and length) is checked.
            inflating_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
            if (!inflating_) {
                *error = QStringLiteral("Unable to start inflating the delivered archive");
                return false;
            }
        }
        return true;
    }

    // Next piece of the tar stream; 0 at its end, -1 on an error (then error() says which).
    la_ssize_t read(const void** data) {
        if (!gzip_) {
            const qint64 got = file_.read(out_, sizeof out_);
            // Plain tar counts its bytes too, which gives a ratio near 1 for the inflate check.
            compressedIn_ += std::max<qint64>(0, got);
            *data = out_;
            return got < 0 ? -1 : la_ssize_t(got);
        }
        *data = out_;
        stream_.next_out = reinterpret_cast<Bytef*>(out_);
        stream_.avail_out = sizeof out_;
        // Repeats until some output is produced. Z_BUF_ERROR only means zlib needs more input, and
        // it is met by a refill on the next pass.
        while (stream_.avail_out == sizeof out_) {
            if (ended_) {
                // Another gzip member may follow (concatenated streams are valid gzip).
                if (finished_ || (stream_.avail_in == 0 && !refill()))
                    return error_.isEmpty() ? 0 : -1;
                // Writers pad the compressed stream to a block size with zeros; anything else
                // after a stream must be the next gzip member.
                if (stream_.next_in[0] == 0) {
                    if (!onlyZerosLeft())
                        return fail("unexpected data after the compressed stream");
                    finished_ = true;
                    // Returns whatever this call had already produced. The next call sees
                    // finished_ and returns 0.
                    return la_ssize_t(sizeof out_ - stream_.avail_out);
                }
                // Resets zlib for the next member and keeps the unread input.
                if (inflateReset(&stream_) != Z_OK)
                    return fail("inflate reset failed");
                ended_ = false;
            }
            if (stream_.avail_in == 0 && !refill()) {
                if (!error_.isEmpty())
                    return -1;
                // Input ran out before Z_STREAM_END, which is how a truncated download shows.
                return fail("the compressed stream ends before its end marker");
            }
            const int rc = inflate(&stream_, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                ended_ = true;
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                return fail(stream_.msg != nullptr ? stream_.msg : "inflate error");
        }
        return la_ssize_t(sizeof out_ - stream_.avail_out);
    }

    // Reads the rest of the stream after the tar's end, so that a cut or corrupt tail shows.
    bool drain() {
        const void* data = nullptr;
        la_ssize_t got = 0;
        // The inflated bytes are thrown away; only success or an error matters.
        while ((got = read(&data)) > 0) {
        }
        return got == 0;
    }

    qint64 compressedIn() const { return compressedIn_; }
    const QString& error() const { return error_; }

private:
    bool refill() {
        // Returns false both at the end of the file and on a read error; error_ tells the two
        // apart.
        const qint64 got = file_.read(in_, sizeof in_);
        if (got < 0) {
            error_ = QStringLiteral("read error: %1").arg(file_.errorString());
            return false;
        }
        compressedIn_ += got;
        stream_.next_in = reinterpret_cast<Bytef*>(in_);
        stream_.avail_in = uInt(got);
        return got > 0;
    }
    bool onlyZerosLeft() {
        // Checks the bytes in hand and then every remaining block of the file; a single non-zero
        // byte fails the stream.
        do {
            for (uInt i = 0; i < stream_.avail_in; ++i) {
                if (stream_.next_in[i] != 0)
                    return false;
            }
            stream_.avail_in = 0;
        } while (refill());
        return error_.isEmpty();
    }
    la_ssize_t fail(const char* what) {
        error_ = QString::fromLatin1(what);
        return -1;
    }

    QFile file_;
    bool gzip_ = false;
    bool inflating_ = false;
    bool ended_ = false;
    bool finished_ = false;
    z_stream stream_{};
    char in_[64 * 1024];
    char out_[64 * 1024];
    qint64 compressedIn_ = 0;
    QString error_;
};

la_ssize_t readReply(archive*, void* source, const void** data) {
    // libarchive's read callback: source is the ReplySource given to archive_read_open.
    return static_cast<ReplySource*>(source)->read(data);
}

QString archiveError(archive* a, const QString& fallback) {
    const char* text = archive_error_string(a);
    return text != nullptr ? QString::fromLocal8Bit(text) : fallback;
}

} // namespace

// Refuses absolute paths, backslashes, colons and any ".." part. "C1/x.cdf" and "./x.cdf" pass,
// while "a/../b" fails on its middle part.
bool isContainedEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(':'))
        return false;
    const QStringList parts = name.split('/');
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

int unpackTar(const QString& archivePath, const QString& stagingDir, const ArchiveLimits& limits,
              QStringList* relativeFiles, QString* error) {
    // Declared before the reader, so that it outlives libarchive's last callback.
    auto source = std::make_unique<ReplySource>();
    if (!source->open(archivePath, error))
        return kStatusFail;
    ArchiveReader reader(archive_read_new());
    archive* a = reader.get();
    // Only tar formats and no compression filter, because ReplySource already delivers inflated
    // bytes.
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
    const auto brokenStream = [&](const QString& fallback) {
        // ReplySource's own error names the real cause, such as a missing end marker, which
        // libarchive's message would hide.
        const QString why = source->error().isEmpty() ? archiveError(a, fallback) : source->error();
        return QStringLiteral("The delivered archive is truncated or corrupt: %1").arg(why);
    };
    if (archive_read_open(a, source.get(), nullptr, readReply, nullptr) != ARCHIVE_OK) {
        *error = source->error().isEmpty()
                     ? QStringLiteral("The delivered archive does not open: %1")
                           .arg(archiveError(a, QStringLiteral("unknown format")))
                     : brokenStream({});
        return kStatusFail;
    }

    const QDir root(stagingDir);
    QByteArray block(kReadBlock, Qt::Uninitialized);
    qint64 unpackedTotal = 0;
    int entries = 0;
    while (true) {
        archive_entry* entry = nullptr;
        const int rc = archive_read_next_header(a, &entry);
        if (rc == ARCHIVE_EOF)
            break;
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
            *error = brokenStream(QStringLiteral("unreadable header"));
            return kStatusFail;
        }
        // Directories count toward maxEntries as well.
        if (++entries > limits.maxEntries) {
            *error = QStringLiteral("The delivered archive holds more than %1 entries")
                         .arg(limits.maxEntries);
            return kStatusFail;
        }
        // Falls back to the raw path name when the entry has no UTF-8 form.
        const QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry)
                                                   ? archive_entry_pathname_utf8(entry)
                                                   : archive_entry_pathname(entry));
        if (!isContainedEntryName(name)) {
            *error = QStringLiteral("The delivered archive has an entry outside its folder: %1")
                         .arg(name);
            return kStatusFail;
        }
        const mode_t type = archive_entry_filetype(entry);
        // Hard links and symbolic links are refused outright.
        if (archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK) {
            *error = QStringLiteral("The delivered archive has a link entry: %1").arg(name);
            return kStatusFail;
        }
        // "a/./b" becomes "a/b" and "./" becomes ".". Since ".." was refused above, the result
        // stays inside the staging folder.
        const QString cleaned = QDir::cleanPath(name);
        if (type == AE_IFDIR) {
            if (cleaned != QLatin1String(".") && !root.mkpath(cleaned)) {
                *error =
                    QStringLiteral("Unable to create the folder %1").arg(root.filePath(cleaned));
                return kStatusFail;
            }
            continue;
        }
        if (type != AE_IFREG) {
            *error = QStringLiteral("The delivered archive has a special file entry: %1").arg(name);
            return kStatusFail;
        }
        // Checks the size stated in the header before writing anything. The running total below
        // also catches entries whose size is not set.
        if (archive_entry_size_is_set(entry) &&
            unpackedTotal + archive_entry_size(entry) > limits.maxUnpackedBytes) {
            *error = QStringLiteral("The delivered archive unpacks to more than %1 bytes")
                         .arg(limits.maxUnpackedBytes);
            return kStatusFail;
        }

        const QString path = root.filePath(cleaned);
        // For a top-level file this is ".", which mkpath accepts.
        if (!root.mkpath(QFileInfo(cleaned).path())) {
            *error = QStringLiteral("Unable to create the folder for %1").arg(path);
            return kStatusFail;
        }
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = QStringLiteral("Unable to write %1: %2").arg(path, out.errorString());
            return kStatusFail;
        }
        while (true) {
            const la_ssize_t got = archive_read_data(a, block.data(), kReadBlock);
            if (got == 0)
                break;
            if (got < 0) {
                *error = brokenStream(QStringLiteral("unreadable data"));
                return kStatusFail;
            }
            unpackedTotal += got;
            if (unpackedTotal > limits.maxUnpackedBytes) {
                *error = QStringLiteral("The delivered archive unpacks to more than %1 bytes")
                             .arg(limits.maxUnpackedBytes);
                return kStatusFail;
            }
            // Bytes read from the compressed file against bytes unpacked from it so far.
            const qint64 compressed = std::max<qint64>(1, source->compressedIn());
            // No ratio check applies until kRatioFloorBytes have been unpacked. After that,
            // 50,000,000 bytes unpacked from 100,000 read is a ratio of 500, refused when
            // maxInflateRatio is lower.
            if (unpackedTotal > ArchiveLimits::kRatioFloorBytes &&
                double(unpackedTotal) / double(compressed) > limits.maxInflateRatio) {
                *error = QStringLiteral("The delivered archive inflates more than %1 times")
                             .arg(limits.maxInflateRatio);
                return kStatusFail;
            }
            if (out.write(block.constData(), got) != got) {
                *error = QStringLiteral("Unable to write %1: %2").arg(path, out.errorString());
                return kStatusFail;
            }
        }
        // Only regular files are listed, each relative to the staging folder.
        relativeFiles->append(cleaned);
    }
    // The tar end can come before the gzip trailer. Draining the stream makes a cut or corrupt
    // trailer fail here, not pass.
    if (!source->drain()) {
        *error = brokenStream({});
        return kStatusFail;
    }
    return kStatusOk;
}
