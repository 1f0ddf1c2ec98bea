/*
 * Reads a zip archive in two stages. Opening finds the end record by a backward search in the
 * file's tail, then reads central directory records one after another into a name-keyed map,
 * skipping unsupported or unsafe entries and applying the entry limit. Extracting an entry checks
 * its local header against the central record once, caching the data offset in the map entry,
 * applies the size and ratio limits, then decrypts when needed and copies or inflates the data
 * while computing a CRC-32 that must match the directory's. All stages share the device and the
 * two scratch buffers, so an archive must be opened before any extraction.
 */
#include "unzip_private.h"

#include <QDebug>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

// Record signatures and fixed sizes of the PKWARE format (APPNOTE 4.3).
constexpr unsigned char kLocalSig[4] = {0x50, 0x4B, 0x03, 0x04};
constexpr unsigned char kCentralSig[4] = {0x50, 0x4B, 0x01, 0x02};
constexpr unsigned char kEndSig[4] = {0x50, 0x4B, 0x05, 0x06};
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kMaxCommentSize = 65535;
constexpr qint64 kCentralRecordSize = 42; // after the signature
constexpr qint64 kLocalRecordSize = 26;   // after the signature
constexpr qint64 kEncryptionHeaderSize = 12;
// Highest "version needed to extract" this reader handles (2.7).
constexpr int kMaxVersionNeeded = 27;

// Compares exactly four bytes, so the caller must have four readable bytes at data.
bool hasSignature(const unsigned char* data, const unsigned char* sig) {
    return std::memcmp(data, sig, 4) == 0;
}

} // namespace

// Little-endian: bytes 0x34, 0x12 give 0x1234. The caller must keep offset plus the field width
// inside the buffer.
uint16_t getUShort(const unsigned char* data, uint32_t offset) {
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

uint32_t getULong(const unsigned char* data, uint32_t offset) {
    return static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
           (static_cast<uint32_t>(data[offset + 2]) << 16) |
           (static_cast<uint32_t>(data[offset + 3]) << 24);
}

uint64_t getULLong(const unsigned char* data, uint32_t offset) {
    return static_cast<uint64_t>(getULong(data, offset)) |
           (static_cast<uint64_t>(getULong(data, offset + 4)) << 32);
}

// Rejects an empty name, a leading slash, any backslash, any colon and every component exactly
// equal to ".."; so "a/../b" is refused while "a..b" passes.
bool isSafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(),
                        [](const QString& part) { return part == QLatin1String(".."); });
}

UnzipPrivate::UnzipPrivate()
    : uBuffer(reinterpret_cast<unsigned char*>(buffer1)), crcTable(get_crc_table()) {}

bool UnzipPrivate::readExact(char* dst, qint64 count) {
    // A short read counts as failure, so callers never work on partly filled buffers.
    return device->read(dst, count) == count;
}

bool UnzipPrivate::skipBytes(qint64 count) {
    const qint64 target = device->pos() + count;
    // A target past the end is refused before seeking, so a length field larger than the file
    // fails instead of leaving the position beyond the data.
    return target <= device->size() && device->seek(target);
}

UnZip::ErrorCode UnzipPrivate::openArchive(QIODevice* dev) {
    // Clearing first drops the map and owned file of any previous archive before this one is read.
    closeArchive();
    if (dev == nullptr)
        return UnZip::InvalidDevice;
    device = dev;
    unsupportedEntryCount = 0;
    skipAllEncrypted = false;
    comment.clear();
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
        closeArchive();
        return UnZip::OpenFailed;
    }

    UnZip::ErrorCode ec = seekToCentralDirectory();
    if (ec != UnZip::Ok) {
        closeArchive();
        return ec;
    }
    // With no entries the map stays null, which extractAll and fileList treat as empty.
    if (cdEntryCount == 0)
        return UnZip::Ok;

    // The directory ends where the next record is not a central header (the end record).
    while (true) {
        // A read failure after some records means the directory was cut short, which is reported
        // as partly corrupted; with none read it is corrupted. Both close the archive.
        if (!readExact(buffer1, 4)) {
            ec = headers ? UnZip::PartiallyCorrupted : UnZip::Corrupted;
            break;
        }
        // The loop is bounded by the signatures found, not by cdEntryCount, which is only tested
        // for zero above.
        if (!hasSignature(uBuffer, kCentralSig))
            break;
        ec = parseCentralDirectoryRecord();
        if (ec != UnZip::Ok)
            break;
    }
    if (ec != UnZip::Ok)
        closeArchive();
    return ec;
}

UnZip::ErrorCode UnzipPrivate::seekToCentralDirectory() {
    const qint64 length = device->size();
    if (length < kEndRecordSize)
        return UnZip::InvalidArchive;

    // The end record sits in the last 22 bytes plus at most a 65535-byte comment; search that tail
    // byte by byte from the end so a record anywhere in it is found.
    const qint64 tailStart = std::max<qint64>(0, length - kEndRecordSize - kMaxCommentSize);
    const qint64 tailSize = length - tailStart;
    if (!device->seek(tailStart))
        return UnZip::SeekFailed;
    // The whole tail is read in one call, so buffer1 holds up to 22 plus 65535 bytes here.
    if (!readExact(buffer1, tailSize))
        return UnZip::ReadFailed;

    qint64 found = -1;
    // Starting at tailSize minus 22 keeps a full record after every tested position; a 100-byte
    // file reads from offset 0 and tests positions 78 down to 0.
    for (qint64 pos = tailSize - kEndRecordSize; pos >= 0; --pos) {
        if (hasSignature(uBuffer + pos, kEndSig)) {
            found = pos;
            break;
        }
    }
    if (found < 0)
        return UnZip::InvalidArchive;

    const unsigned char* record = uBuffer + found;
    eocdOffset = static_cast<uint32_t>(tailStart + found);
    cdEntryCount = getUShort(record, 10);
    cdOffset = getULong(record, 16);
    const uint16_t commentLength = getUShort(record, 20);
    // The comment must lie wholly inside the tail that was read, otherwise the record is treated
    // as damaged.
    if (found + kEndRecordSize + commentLength > tailSize)
        return UnZip::ReadFailed;
    comment =
        QString::fromLatin1(reinterpret_cast<const char*>(record + kEndRecordSize), commentLength);

    // The directory must start before the end record.
    if (cdOffset > eocdOffset)
        return UnZip::InvalidArchive;
    if (!device->seek(cdOffset))
        return UnZip::SeekFailed;
    return UnZip::Ok;
}

UnZip::ErrorCode UnzipPrivate::parseCentralDirectoryRecord() {
    // Offsets below count from the start of the record, signature included (APPNOTE 4.3.12).
    unsigned char record[4 + kCentralRecordSize];
    std::memcpy(record, kCentralSig, 4);
    if (!readExact(reinterpret_cast<char*>(record + 4), kCentralRecordSize))
        return UnZip::ReadFailed;

    // Only the low byte of the version field is compared with kMaxVersionNeeded.
    const int versionNeeded = record[6];
    const uint16_t method = getUShort(record, 10);
    const uint16_t nameLength = getUShort(record, 28);
    const uint16_t extraLength = getUShort(record, 30);
    const uint16_t commentLength = getUShort(record, 32);

    const char* skipReason = nullptr;
    if (method != 0 && method != 8)
        skipReason = "Unsupported compression method. Skipping file.";
    else if (versionNeeded > kMaxVersionNeeded)
        skipReason = "Unsupported PKZip version. Skipping file.";
    else if (nameLength == 0)
        skipReason = "Skipping file with no name.";
    if (skipReason != nullptr) {
        qDebug() << skipReason;
        ++unsupportedEntryCount;
        // The name, extra and comment fields are still consumed so the device stays at the next
        // record's signature.
        return skipBytes(qint64(nameLength) + extraLength + commentLength) ? UnZip::Ok
                                                                           : UnZip::ReadFailed;
    }

    if (!readExact(buffer2, nameLength))
        return UnZip::ReadFailed;
    // Names are decoded as Latin-1 and used as the map keys.
    const QString name = QString::fromLatin1(buffer2, nameLength);
    if (!skipBytes(extraLength))
        return UnZip::ReadFailed;
    if (!readExact(buffer2, commentLength))
        return UnZip::ReadFailed;

    // The unsafe-name test comes after all variable fields are read, again keeping the stream
    // aligned for the next record.
    if (!isSafeEntryName(name)) {
        qDebug() << "Skipping file with a path outside the target directory:" << name;
        ++unsupportedEntryCount;
        return UnZip::Ok;
    }

    ZipEntryP entry;
    entry.gpFlag[0] = record[8];
    entry.gpFlag[1] = record[9];
    entry.compMethod = method;
    entry.modTime[0] = record[12];
    entry.modTime[1] = record[13];
    entry.modDate[0] = record[14];
    entry.modDate[1] = record[15];
    entry.crc = getULong(record, 16);
    entry.szComp = getULong(record, 20);
    entry.szUncomp = getULong(record, 24);
    entry.comment = QString::fromLatin1(buffer2, commentLength);
    entry.lhOffset = getULong(record, 42);

    if (!headers)
        headers = std::make_unique<QMap<QString, ZipEntryP>>();
    // Checked before inserting: with maxEntries 3 the fourth accepted entry refuses the archive. A
    // duplicate name replaces the earlier entry and does not grow the count.
    if (headers->size() >= limits.maxEntries) {
        limitText = QString("more than %1 entries").arg(limits.maxEntries);
        return UnZip::LimitExceeded;
    }
    headers->insert(name, entry);
    return UnZip::Ok;
}

UnZip::ErrorCode UnzipPrivate::parseLocalHeaderRecord(const QString& path, ZipEntryP& entry) {
    // The fixed part must fit in the file before the seek, so a bad offset fails without reading
    // past the end.
    if (qint64(entry.lhOffset) + 4 + kLocalRecordSize > device->size() ||
        !device->seek(entry.lhOffset))
        return UnZip::SeekFailed;

    // Offsets below count from the byte after the signature (APPNOTE 4.3.7).
    unsigned char record[4 + kLocalRecordSize];
    if (!readExact(reinterpret_cast<char*>(record), 4 + kLocalRecordSize))
        return UnZip::ReadFailed;
    if (!hasSignature(record, kLocalSig))
        return UnZip::HeaderConsistencyError;
    const unsigned char* fields = record + 4;

    const bool sameCommon = fields[2] == entry.gpFlag[0] && fields[3] == entry.gpFlag[1] &&
                            getUShort(fields, 4) == entry.compMethod &&
                            fields[6] == entry.modTime[0] && fields[7] == entry.modTime[1] &&
                            fields[8] == entry.modDate[0] && fields[9] == entry.modDate[1];
    // Flags, method, time and date must match the central record; any difference makes the entry
    // inconsistent.
    if (!sameCommon)
        return UnZip::HeaderConsistencyError;
    // With a data descriptor the local header may not carry the CRC and sizes, so they are
    // compared only without one.
    if (!entry.hasDataDescriptor() &&
        (getULong(fields, 10) != entry.crc || getULong(fields, 14) != entry.szComp ||
         getULong(fields, 18) != entry.szUncomp))
        return UnZip::HeaderConsistencyError;

    const uint16_t nameLength = getUShort(fields, 22);
    const uint16_t extraLength = getUShort(fields, 24);
    if (!readExact(buffer2, nameLength))
        return UnZip::ReadFailed;
    if (QString::fromLatin1(buffer2, nameLength) != path) {
        qDebug() << "Filename in local header mismatches.";
        return UnZip::HeaderConsistencyError;
    }

    // The data follows the signature, the 26 fixed bytes, the name and the extra field.
    const qint64 dataOffset =
        qint64(entry.lhOffset) + 4 + kLocalRecordSize + nameLength + extraLength;
    if (dataOffset + entry.szComp > device->size())
        return UnZip::Corrupted;
    // Caching the offset and the checked flag in the map entry lets later extractions skip this
    // header read.
    entry.dataOffset = static_cast<uint32_t>(dataOffset);
    entry.lhEntryChecked = true;
    return UnZip::Ok;
}

UnZip::ErrorCode UnzipPrivate::extractFile(const QString& path, ZipEntryP& entry, const QDir& dir,
                                           int options) {
    const QString root = dir.absolutePath();
    QString name = path;
    // Only the exact value SkipPaths drops the folders; "docs/readme.txt" becomes "readme.txt",
    // and a folder entry such as "docs/" has an empty file name.
    if (options == UnZip::SkipPaths) {
        name = QFileInfo(path).fileName();
        if (name.isEmpty())
            return UnZip::Ok; // a directory entry: nothing to create without paths
    }
    const QString outPath = QString("%1/%2").arg(root, name);
    // The names were checked when the directory was read; this guards against any other route.
    if (!QDir::cleanPath(outPath).startsWith(QDir::cleanPath(root) + QLatin1Char('/'))) {
        qDebug() << "Skipping file with a path outside the target directory:" << path;
        // Skip is not recorded as a failure by extractAll.
        return UnZip::Skip;
    }

    if (name.endsWith(QLatin1Char('/'))) {
        if (!createDirectory(outPath))
            return UnZip::CreateDirFailed;
        return UnZip::Ok;
    }
    if (!createDirectory(QFileInfo(outPath).absolutePath()))
        return UnZip::CreateDirFailed;

    // WriteOnly truncates any existing file of that name.
    QFile outFile(outPath);
    if (!outFile.open(QIODevice::WriteOnly)) {
        qDebug() << QString("Unable to open %1 for writing").arg(outPath);
        return UnZip::OpenFailed;
    }
    const UnZip::ErrorCode ec = extractFile(path, entry, &outFile, options);
    outFile.close();
    // A partly written file is removed on any failure; a failed removal is only logged.
    if (ec != UnZip::Ok && !outFile.remove())
        qDebug() << QString("Unable to remove corrupted file: %1").arg(outPath);
    return ec;
}

UnZip::ErrorCode UnzipPrivate::extractFile(const QString& path, ZipEntryP& entry, QIODevice* outDev,
                                           int /*options*/) {
    if (!entry.lhEntryChecked) {
        const UnZip::ErrorCode ec = parseLocalHeaderRecord(path, entry);
        if (ec != UnZip::Ok)
            return ec;
    }
    if (!device->seek(entry.dataOffset))
        return UnZip::SeekFailed;

    // The inflater never writes more than szUncomp (see inflateEntry), so the recorded sizes
    // bound what this entry can put on the disk.
    if (unpackedTotal + qint64(entry.szUncomp) > limits.maxUnpackedBytes) {
        limitText = QString("unpacks to more than %1 bytes").arg(limits.maxUnpackedBytes);
        return UnZip::LimitExceeded;
    }
    // Small entries are exempt from the ratio test; the compressed size counts as at least 1, so
    // an empty compressed size does not divide by zero. With ratio 100, 1000 compressed and 200000
    // unpacked bytes, 200000 exceeds 100000 and is refused.
    if (qint64(entry.szUncomp) > ArchiveLimits::kRatioFloorBytes &&
        double(entry.szUncomp) > limits.maxInflateRatio * std::max<double>(1.0, entry.szComp)) {
        limitText = QString("%1 inflates more than %2 times").arg(path).arg(limits.maxInflateRatio);
        return UnZip::LimitExceeded;
    }
    unpackedTotal += entry.szUncomp;

    uint32_t keys[3] = {0, 0, 0};
    qint64 remaining = entry.szComp;
    if (entry.isEncrypted()) {
        // The 12-byte encryption header is counted in the compressed size, so a smaller size
        // cannot hold it.
        if (remaining < kEncryptionHeaderSize)
            return UnZip::Corrupted;
        const UnZip::ErrorCode ec = testPassword(keys, path, entry);
        if (ec != UnZip::Ok)
            return ec;
        // After testPassword the keys are already advanced past the header, ready for the data.
        remaining -= kEncryptionHeaderSize;
    }

    uint32_t crc = crc32(0L, Z_NULL, 0);
    const UnZip::ErrorCode ec = entry.compMethod == 0
                                    ? copyStoredEntry(entry, keys, remaining, outDev, crc)
                                    : inflateEntry(entry, keys, remaining, outDev, crc);
    if (ec != UnZip::Ok)
        return ec;
    // A CRC mismatch returns Corrupted, which makes extractAll drop the entry from the map.
    return crc == entry.crc ? UnZip::Ok : UnZip::Corrupted;
}

UnZip::ErrorCode UnzipPrivate::copyStoredEntry(const ZipEntryP& entry, uint32_t* keys,
                                               qint64 remaining, QIODevice* outDev, uint32_t& crc) {
    // A stored entry is not compressed, so its data length must equal the unpacked size.
    if (remaining != entry.szUncomp)
        return UnZip::Corrupted;
    while (remaining > 0) {
        const qint64 chunk = std::min<qint64>(remaining, kBufferSize);
        if (!readExact(buffer1, chunk))
            return UnZip::ReadFailed;
        if (entry.isEncrypted())
            decryptBytes(keys, buffer1, chunk);
        if (outDev->write(buffer1, chunk) != chunk)
            return UnZip::WriteFailed;
        // The CRC is taken over the plain bytes just written, through the unsigned view of
        // buffer1.
        crc = crc32(crc, uBuffer, static_cast<uInt>(chunk));
        remaining -= chunk;
    }
    return UnZip::Ok;
}

UnZip::ErrorCode UnzipPrivate::inflateEntry(const ZipEntryP& entry, uint32_t* keys,
                                            qint64 remaining, QIODevice* outDev, uint32_t& crc) {
    z_stream stream;
    // Zeroing leaves zalloc, zfree and opaque null, so zlib uses its default allocator.
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits: raw deflate data without a zlib header, as zip stores it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return UnZip::ZlibInit;

    qint64 written = 0;
    int zrc = Z_OK;
    UnZip::ErrorCode ec = UnZip::Ok;
    while (remaining > 0 && zrc != Z_STREAM_END && ec == UnZip::Ok) {
        const qint64 chunk = std::min<qint64>(remaining, kBufferSize);
        if (!readExact(buffer1, chunk)) {
            ec = UnZip::ReadFailed;
            break;
        }
        remaining -= chunk;
        if (entry.isEncrypted())
            decryptBytes(keys, buffer1, chunk);
        stream.next_in = uBuffer;
        stream.avail_in = static_cast<uInt>(chunk);
        // Output is drained while inflate fills the whole output buffer, so one input chunk can
        // yield many writes.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer2);
            stream.avail_out = kBufferSize;
            zrc = inflate(&stream, Z_NO_FLUSH);
            if (zrc == Z_NEED_DICT || zrc == Z_DATA_ERROR || zrc == Z_MEM_ERROR ||
                zrc == Z_STREAM_ERROR) {
                ec = UnZip::ZlibError;
                break;
            }
            const qint64 produced = kBufferSize - stream.avail_out;
            written += produced;
            // More output than the directory announces: corrupt or hostile, stop writing.
            if (written > entry.szUncomp) {
                ec = UnZip::Corrupted;
                break;
            }
            if (outDev->write(buffer2, produced) != produced) {
                ec = UnZip::WriteFailed;
                break;
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer2), static_cast<uInt>(produced));
            // Z_BUF_ERROR with a full output buffer cannot happen; without progress the chunk is
            // done.
            if (zrc == Z_BUF_ERROR)
                break;
        } while (stream.avail_out == 0 && zrc != Z_STREAM_END);
    }
    // Every exit from the loop is a break, so the zlib state is always freed here. Running out of
    // input without Z_STREAM_END is not itself an error; the caller's CRC comparison judges the
    // output.
    inflateEnd(&stream);
    return ec;
}

bool UnzipPrivate::createDirectory(const QString& path) {
    // mkpath creates missing parents and succeeds when the folder already exists.
    if (QDir().mkpath(path))
        return true;
    qDebug() << QString("Unable to create directory: %1").arg(path);
    return false;
}

UnZip::ErrorCode UnzipPrivate::testPassword(uint32_t* keys, const QString& file,
                                            const ZipEntryP& header) {
    // The header is left in buffer1 for testKeys.
    if (!readExact(buffer1, kEncryptionHeaderSize))
        return UnZip::ReadFailed;
    initKeys(password, keys);
    if (testKeys(header, keys))
        return UnZip::Ok;
    qDebug() << QString("Unable to decrypt %1").arg(file);
    return UnZip::WrongPassword;
}

bool UnzipPrivate::testKeys(const ZipEntryP& header, uint32_t* keys) {
    char encryptionHeader[kEncryptionHeaderSize];
    // A copy is decrypted so buffer1 keeps the raw header, while keys advance past its 12 bytes as
    // the data needs.
    std::memcpy(encryptionHeader, buffer1, kEncryptionHeaderSize);
    decryptBytes(keys, encryptionHeader, kEncryptionHeaderSize);
    // The last header byte repeats the high byte of the CRC, or of the time when the CRC
    // follows the data in a descriptor.
    const unsigned char check = static_cast<unsigned char>(encryptionHeader[11]);
    const unsigned char expected = header.hasDataDescriptor()
                                       ? header.modTime[1]
                                       : static_cast<unsigned char>(header.crc >> 24);
    // Only one byte is checked, so a wrong password can pass here and is then caught only by the
    // CRC comparison.
    return check == expected;
}

void UnzipPrivate::initKeys(const QString& pwd, uint32_t* keys) const {
    keys[0] = 305419896u;
    keys[1] = 591751049u;
    keys[2] = 878082192u;
    // The password's Latin-1 bytes are fed to the keys one at a time.
    const QByteArray bytes = pwd.toLatin1();
    for (const char c : bytes)
        updateKeys(keys, static_cast<unsigned char>(c));
}

void UnzipPrivate::updateKeys(uint32_t* keys, int c) const {
    // keys[0] and keys[2] take a CRC-32 table step and keys[1] a linear congruential step, so each
    // byte changes the whole key state.
    keys[0] = crcTable[(keys[0] ^ static_cast<uint32_t>(c)) & 0xff] ^ (keys[0] >> 8);
    keys[1] += keys[0] & 0xff;
    keys[1] = keys[1] * 134775813u + 1u;
    keys[2] = crcTable[(keys[2] ^ (keys[1] >> 24)) & 0xff] ^ (keys[2] >> 8);
}

int UnzipPrivate::decryptByte(uint32_t key2) const {
    const uint32_t temp = (key2 & 0xffff) | 2u;
    // The keystream byte depends only on the low 16 bits of keys[2].
    return ((temp * (temp ^ 1)) >> 8) & 0xff;
}

void UnzipPrivate::decryptBytes(uint32_t* keys, char* buffer, qint64 read) {
    for (qint64 i = 0; i < read; ++i) {
        const int plain = (static_cast<unsigned char>(buffer[i]) ^ decryptByte(keys[2])) & 0xff;
        // The keys are updated with the plain byte, not the cipher byte, so decryption cannot skip
        // or reorder bytes.
        updateKeys(keys, plain);
        buffer[i] = static_cast<char>(plain);
    }
}

void UnzipPrivate::closeArchive() {
    // Only a file opened by path is closed; a device handed in by the caller is just forgotten.
    if (ownedFile) {
        ownedFile->close();
        ownedFile.reset();
    }
    device = nullptr;
    headers.reset();
    cdOffset = 0;
    eocdOffset = 0;
    cdEntryCount = 0;
}
