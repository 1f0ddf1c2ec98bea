#pragma once

// Reads files in NASA's Common Data Format (versions 2.5 to 3.x) without the CDF library:
// metadata (variables, attributes and their entries) is decoded once when the file opens; records
// are copied on request from the memory-mapped file (or from the decompressed image of a file
// compressed as a whole), converted to the host's byte order and to C (row-major) order.
//
// Every offset and size read from the file is checked against the file before it is used, and
// every chain is walked with a guard against cycles, so a damaged or hostile file gives an error
// text and a failing status, never a crash or an endless loop.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace cdf {

// One attribute entry, its values in host byte order.
struct Entry {
    int dataType = 0;
    int numElems = 0;   // values, or characters of a CHAR entry
    int numStrings = 1; // strings of a CHAR entry, joined in the file by "\N "
    std::vector<uint8_t> bytes;

    bool isText() const;
    // Characters of a CHAR entry (trailing NUL bytes dropped); the values joined by ", " else.
    QString text() const;
    // Strings of a CHAR entry.
    std::vector<QString> strings() const;
    // Number of values (1 for a CHAR entry).
    int valueCount() const;
    // Value i of a numeric entry as double (time types: their raw number, EPOCH16 its seconds).
    double number(int i) const;
};

struct Attribute {
    QString name;
    int number = 0;
    bool global = true; // scope global, else variable
    // Global entries (by entry number) or, for a variable attribute, rVariable entries.
    std::vector<std::pair<int, Entry>> rEntries;
    // zVariable entries, by variable number.
    std::vector<std::pair<int, Entry>> zEntries;

    const Entry* globalEntry(int entryNumber) const;
    const Entry* zEntry(int varNumber) const;
    const Entry* rEntry(int varNumber) const;
};

// One stored block of records: a VVR (plain) or a CVVR (compressed) covering first..last.
struct Block {
    int64_t first = 0;
    int64_t last = 0;
    int64_t offset = 0; // of the data (plain) or of the compressed bytes
    int64_t size = 0;   // bytes there
    bool compressed = false;
};

struct Variable {
    QString name;
    bool isZ = true;
    int number = 0;
    int dataType = 0;
    int numElems = 1; // characters of a CHAR variable
    std::vector<int> dims;
    std::vector<bool> dimVarys;
    bool recordVariance = true;
    int64_t maxRec = -1; // last record number, -1 when there are none
    int sparseRecords = 0;
    int compression = 0;      // CPR kind when the variable is flagged compressed
    std::vector<uint8_t> pad; // one value in host byte order

    // Values of one record: the product of the extents that vary.
    int64_t valuesPerRecord() const { return valuesPerRecord_; }
    // Bytes of one value (NumElems characters for CHAR).
    std::size_t valueBytes() const { return valueBytes_; }
    std::size_t recordBytes() const { return recordBytes_; }
    // Extents of the dimensions that vary, as the record holds them.
    std::vector<int> recordShape() const;
    int64_t recordCount() const { return maxRec + 1; }

    // Set by the reader.
    int64_t valuesPerRecord_ = 1;
    std::size_t valueBytes_ = 0;
    std::size_t recordBytes_ = 0;
    std::vector<Block> blocks; // sorted by first record
};

class CdfFile {
public:
    CdfFile();
    ~CdfFile();
    CdfFile(const CdfFile&) = delete;
    CdfFile& operator=(const CdfFile&) = delete;

    // 100 on success; -100 with errorString() set otherwise.
    int open(const QString& fileName);
    // Reads from bytes held in memory (a copy is kept).
    int openBuffer(const QByteArray& bytes);
    void close();
    bool isOpen() const { return base_ != nullptr; }
    const QString& errorString() const { return error_; }
    // The file's memory mapping, or null when the bytes are a copy (no mapping, a buffer, or a
    // whole-file-compressed image): readers watch it for the file being cut short.
    const uchar* mappedData() const { return mapped_; }
    std::size_t mappedSize() const { return mapped_ != nullptr ? size_ : 0; }

    int version() const { return version_; }
    int release() const { return release_; }
    int increment() const { return increment_; }
    int encoding() const { return encoding_; }
    bool rowMajor() const { return rowMajor_; }
    // Compression of the whole file (0 none).
    int fileCompression() const { return fileCompression_; }

    const std::vector<Variable>& rVariables() const { return rVars_; }
    const std::vector<Variable>& zVariables() const { return zVars_; }
    // The zVariable (or rVariable) of that name, or nullptr.
    const Variable* findZVariable(const QString& name) const;
    const Variable* findRVariable(const QString& name) const;

    const std::vector<Attribute>& attributes() const { return attrs_; }
    const Attribute* findAttribute(const QString& name) const;

    // Copies records first..first+count-1 of the variable into `out` (count * recordBytes()
    // bytes), in host byte order and C order. Records not stored read as the pad value or as the
    // last stored record before them, as the variable says; a variable without record variance
    // gives its one record for every number. Records beyond the last one are an error.
    int readRecords(const Variable& var, int64_t first, int64_t count, void* out,
                    std::size_t outBytes);
    int readRecord(const Variable& var, int64_t record, void* out, std::size_t outBytes) {
        return readRecords(var, record, 1, out, outBytes);
    }
    // True when the record is not stored in the file (virtual).
    bool isVirtualRecord(const Variable& var, int64_t record) const;
    // Compressed blocks inflated since the file was opened.
    int64_t blocksInflated() const { return blocksInflated_; }

private:
    int fail(const QString& text);
    int parse();
    int parseCdr();
    int parseGdr(int64_t gdrOffset);
    int readVariables(int64_t head, bool isZ, int count);
    int readAttributes(int64_t head, int count);
    int readEntries(int64_t head, int count, bool zEntries, Attribute& attr);
    int collectBlocks(Variable& var, int64_t vxrHead);
    int decodeValues(int dataType, const uint8_t* src, std::size_t count, uint8_t* dst) const;
    const Block* findBlock(const Variable& var, int64_t record) const;
    int copyBlockRecords(const Variable& var, const Block& block, int64_t first, int64_t count,
                         uint8_t* out);
    void finishRecords(const Variable& var, uint8_t* out, int64_t count);
    int fillVirtual(const Variable& var, int64_t record, uint8_t* out);
    // Hands back the mapped pages of a variable's data that lie behind `offset`.
    struct BlockCache;
    BlockCache& cacheOf(const Variable& var);
    void releaseBehind(BlockCache& cache, int64_t offset);

    QFile file_;
    uchar* mapped_ = nullptr;
    std::vector<uint8_t> owned_; // decompressed image or caller's bytes
    const uint8_t* base_ = nullptr;
    std::size_t size_ = 0;
    QString error_;

    int version_ = 0, release_ = 0, increment_ = 0, encoding_ = 0;
    bool wide_ = true; // 8-byte offsets (version 3)
    bool rowMajor_ = true;
    bool swap_ = false;
    int fileCompression_ = 0;
    std::size_t nameLength_ = 256;
    std::vector<int> rDims_;
    std::vector<Variable> rVars_, zVars_;
    std::vector<Attribute> attrs_;

    // Per variable: its last decompressed block, reused while a caller walks its records (each
    // variable has its own, so reading several compressed variables record by record inflates
    // every block once), and how far its mapped pages have been handed back.
    struct BlockCache {
        int64_t offset = -1; // of the block held, -1 for none
        std::vector<uint8_t> bytes;
        int64_t releasedFrom = -1; // file offset from which pages are still held
    };
    std::vector<BlockCache> rCaches_, zCaches_;
    int64_t blocksInflated_ = 0;
    std::vector<uint8_t> scratch_;
};

} // namespace cdf
