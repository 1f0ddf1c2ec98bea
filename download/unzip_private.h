/*
 * Holds the state behind UnZip's reading of a zip archive: the device (or the file it owns when
 * opened by name), the central-directory entries keyed by path in headers, two fixed read buffers,
 * the CRC table, the key and decryption helpers for encrypted entries, and the limits and failure
 * lists a run fills. openArchive takes the device, and the seek and parse methods fill cdOffset,
 * cdEntryCount and headers. An entry's dataOffset is only valid once its local header is checked,
 * so extraction depends on parseLocalHeaderRecord having run for that entry.
 */
#pragma once

#include "unzip.h"
#include "zip_entry.h"

#include <QFile>
#include <QMap>
#include <array>
#include <cstdint>
#include <memory>
#include <zlib.h>

// Little-endian readers of the zip records.
uint16_t getUShort(const unsigned char* data, uint32_t offset);
uint32_t getULong(const unsigned char* data, uint32_t offset);
uint64_t getULLong(const unsigned char* data, uint32_t offset);

class UnzipPrivate {
public:
    // Each of buffer1 and buffer2 holds 256 KiB inside the object itself, so an UnzipPrivate takes
    // over half a megabyte wherever it is placed.
    static constexpr int kBufferSize = 262144;

    UnzipPrivate();

    QString password;
    bool skipAllEncrypted = false;
    std::unique_ptr<QMap<QString, ZipEntryP>> headers;
    QIODevice* device = nullptr;
    char buffer1[kBufferSize];
    char buffer2[kBufferSize];
    unsigned char* uBuffer = nullptr;
    const z_crc_t* crcTable = nullptr;
    // Offsets are 32-bit and the entry count 16-bit, so positions past 4 GiB and more than 65535
    // central-directory entries cannot be held here.
    uint32_t cdOffset = 0;
    uint32_t eocdOffset = 0;
    uint16_t cdEntryCount = 0;
    uint16_t unsupportedEntryCount = 0;
    QString comment;
    ArchiveLimits limits;
    QStringList failedEntries;
    QString limitText;
    qint64 unpackedTotal = 0;

    std::unique_ptr<QFile> ownedFile; // the archive file when opened by name

    UnZip::ErrorCode openArchive(QIODevice* dev);
    UnZip::ErrorCode seekToCentralDirectory();
    UnZip::ErrorCode parseCentralDirectoryRecord();
    UnZip::ErrorCode parseLocalHeaderRecord(const QString& path, ZipEntryP& entry);
    UnZip::ErrorCode extractFile(const QString& path, ZipEntryP& entry, const QDir& dir,
                                 int options);
    UnZip::ErrorCode extractFile(const QString& path, ZipEntryP& entry, QIODevice* outDev,
                                 int options);
    bool createDirectory(const QString& path);

    UnZip::ErrorCode testPassword(uint32_t* keys, const QString& file, const ZipEntryP& header);
    bool testKeys(const ZipEntryP& header, uint32_t* keys);
    void initKeys(const QString& pwd, uint32_t* keys) const;
    void updateKeys(uint32_t* keys, int c) const;
    int decryptByte(uint32_t key2) const;
    void decryptBytes(uint32_t* keys, char* buffer, qint64 read);

    void closeArchive();

private:
    bool readExact(char* dst, qint64 count);
    bool skipBytes(qint64 count);
    UnZip::ErrorCode inflateEntry(const ZipEntryP& entry, uint32_t* keys, qint64 remaining,
                                  QIODevice* outDev, uint32_t& crc);
    UnZip::ErrorCode copyStoredEntry(const ZipEntryP& entry, uint32_t* keys, qint64 remaining,
                                     QIODevice* outDev, uint32_t& crc);
};

// True for an entry name that stays inside the extraction directory: relative, no ".."
// component, no backslash or drive form.
bool isSafeEntryName(const QString& name);
