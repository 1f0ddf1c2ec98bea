/*
 * Parses a CDF image held either in a memory mapping of the file or in a private byte copy, and
 * decodes all of its metadata when the file is opened. open() or openBuffer() loads the bytes;
 * parse() checks the two magic words and, for a whole-file-compressed file, rebuilds an
 * uncompressed image before parseCdr() and parseGdr() read the descriptors. parseGdr() then walks
 * the rVariable, zVariable and attribute chains in that order: readVariables() calls
 * collectBlocks() for each variable's index tree, and readAttributes() calls readEntries(). Every
 * field is read through Cursor or readHead, which refuse reads past the image, and each chain
 * keeps a set of visited offsets so it cannot loop. On any failure the object is closed again and
 * only the error text is kept.
 */
#include "cdf/cdf_file.h"

#include "cdf/cdf_inflate.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_value.h"
#include "vocabulary/vocabulary.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <set>

namespace cdf {

namespace {

// The first magic word selects the layout in parse(): kMagicV3 means 8-byte offsets and 256-byte
// names, and the other two values mean 4-byte offsets and 64-byte names.
constexpr uint32_t kMagicV3 = 0xCDF30001u;
constexpr uint32_t kMagicV26 = 0xCDF26002u;
constexpr uint32_t kMagicV25 = 0x0000FFFFu;
// Second magic word: with kPlain the descriptor records follow at offset 8 uncompressed, and with
// kWholeFileCompressed a compressed-data record at offset 8 holds the rest of the image.
constexpr uint32_t kPlain = 0x0000FFFFu;
constexpr uint32_t kWholeFileCompressed = 0xCCCC0001u;
// Upper bound on a dimension count, checked for the shared rVariable extents in parseGdr and for
// each zVariable in readVariables.
constexpr int kMaxDims = 10;
// Together with kInflateSlack this bounds the record bytes a compressed block may claim, which is
// 1032 * cSize + 1024. For example, 10 compressed bytes allow at most 11344 bytes of records.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kInflateSlack = 1024;

// Reads big-endian fields of internal records, never beyond the image; a read past the end
// clears `ok` and gives 0, so a parser checks `ok` once after a group of fields.
class Cursor {
public:
    // `pos` is an absolute offset into the image, and `wide` picks the width that off() reads.
    Cursor(const uint8_t* base, std::size_t size, int64_t pos, bool wide)
        : base_(base), size_(size), pos_(pos), wide_(wide) {}

    bool ok() const { return ok_; }
    int64_t pos() const { return pos_; }
    void skip(int64_t n) { take(n); }

    // Assembles four bytes with the most significant first and then reinterprets the result as
    // signed. For example, 00 00 01 02 gives 258.
    int32_t i32() {
        const uint8_t* p = take(4);
        if (!p)
            return 0;
        return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    }
    // Same as i32 over eight bytes, shifting each new byte in at the low end.
    int64_t i64() {
        const uint8_t* p = take(8);
        if (!p)
            return 0;
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = v << 8 | p[i];
        return int64_t(v);
    }
    // An offset or size: 8 bytes in version 3, 4 before.
    int64_t off() { return wide_ ? i64() : i32(); }
    const uint8_t* bytes(int64_t n) { return take(n); }
    // Always advances by the whole `length` bytes of the fixed field. The text stops at the first
    // NUL and is then trimmed, so a name padded with NULs or spaces comes back bare.
    QString name(std::size_t length) {
        const uint8_t* p = take(int64_t(length));
        if (!p)
            return {};
        std::size_t n = 0;
        while (n < length && p[n] != 0)
            ++n;
        return QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(n)).trimmed();
    }

private:
    // The subtraction size_ - pos_ runs only after pos_ <= size_ has been established, so it
    // cannot wrap. `n` is compared with the remaining bytes instead of being added to pos_, so no
    // sum can overflow. Once a take fails, every later take fails as well, which is why checking
    // ok() once after a group of reads is enough.
    const uint8_t* take(int64_t n) {
        if (!ok_ || n < 0 || pos_ < 0 || uint64_t(pos_) > size_ || uint64_t(n) > size_ - pos_) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* p = base_ + pos_;
        pos_ += n;
        return p;
    }

    const uint8_t* base_;
    std::size_t size_;
    int64_t pos_;
    bool wide_;
    bool ok_ = true;
};

// The caller must supply four readable bytes. parse() uses this on bytes 0 to 7, whose presence
// open() and openBuffer() ensure by refusing images shorter than 8 bytes.
uint32_t readBe32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Returns true when a*b does not fit in int64_t. In that case *out holds a wrapped product, and
// every caller fails without using it.
bool mulOverflow(int64_t a, int64_t b, int64_t* out) {
    return __builtin_mul_overflow(a, b, out);
}

} // namespace

// Header of an internal record: its size and type, checked to lie inside the image.
struct RecordHead {
    int64_t offset = 0;
    int64_t size = 0;
    int type = 0;
};

// Rejects offsets of zero or below and offsets at or past the end of the image. The stored size
// must cover at least the size and type fields (12 bytes wide, 8 narrow) and must reach no further
// than the end of the image. Callers start their own Cursor just past those fields.
static bool readHead(const uint8_t* base, std::size_t size, bool wide, int64_t offset,
                     RecordHead* head) {
    if (offset <= 0 || uint64_t(offset) >= size)
        return false;
    Cursor c(base, size, offset, wide);
    head->offset = offset;
    head->size = c.off();
    head->type = c.i32();
    const int64_t minimum = wide ? 12 : 8;
    return c.ok() && head->size >= minimum && uint64_t(head->size) <= size - uint64_t(offset);
}

CdfFile::CdfFile() = default;

// Releases the mapping and the file through close().
CdfFile::~CdfFile() {
    close();
}

// Returns every buffer and table to the empty state so the object can be opened again. The mapping
// is released before the file closes. error_ is left untouched, so the text of a failed open
// survives this call.
void CdfFile::close() {
    if (mapped_)
        file_.unmap(mapped_);
    mapped_ = nullptr;
    if (file_.isOpen())
        file_.close();
    owned_.clear();
    owned_.shrink_to_fit();
    base_ = nullptr;
    size_ = 0;
    rVars_.clear();
    zVars_.clear();
    attrs_.clear();
    rDims_.clear();
    rCaches_.clear();
    zCaches_.clear();
    blocksInflated_ = 0;
    scratch_.clear();
    fileCompression_ = 0;
}

// Stores the text and returns kStatusFail, so each error site can be a single return statement.
int CdfFile::fail(const QString& text) {
    error_ = text;
    return kStatusFail;
}

// Any earlier file is closed first. Files shorter than 8 bytes are refused before mapping, because
// parse() reads two 4-byte magic words without checking the size.
int CdfFile::open(const QString& fileName) {
    close();
    error_.clear();
    file_.setFileName(fileName);
    if (!file_.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(fileName, file_.errorString()));
    const qint64 length = file_.size();
    if (length < 8) {
        close();
        return fail(QStringLiteral("%1 is too short to be a CDF file").arg(fileName));
    }
    // The whole file is mapped at once, so base_ + offset addresses any byte directly.
    mapped_ = file_.map(0, length);
    if (mapped_) {
        base_ = mapped_;
    } else {
        // A file system without mapping: read it whole.
        const QByteArray all = file_.readAll();
        // Fallback copy: base_ then points into owned_ and mappedData() stays null.
        owned_.assign(all.begin(), all.end());
        base_ = owned_.data();
    }
    size_ = std::size_t(length);
    const int rc = parse();
    // On failure the partly built tables are dropped with close() while the error text is kept, so
    // isOpen() reports false afterwards.
    if (rc != kStatusOk) {
        const QString text = error_;
        close();
        error_ = text;
    }
    return rc;
}

// Follows the same flow as open() but works on a private copy of the bytes, so the caller's array
// may change or go away afterwards. mappedData() stays null.
int CdfFile::openBuffer(const QByteArray& bytes) {
    close();
    error_.clear();
    owned_.assign(bytes.begin(), bytes.end());
    base_ = owned_.data();
    size_ = owned_.size();
    if (size_ < 8) {
        close();
        return fail(QStringLiteral("too short to be a CDF file"));
    }
    const int rc = parse();
    if (rc != kStatusOk) {
        const QString text = error_;
        close();
        error_ = text;
    }
    return rc;
}

// Picks the offset width and name length from the first magic word and deals with whole-file
// compression. It then hands off to parseCdr(), which reads the descriptor at offset 8 of the
// possibly rebuilt image.
int CdfFile::parse() {
    const uint32_t magic = readBe32(base_);
    const uint32_t magic2 = readBe32(base_ + 4);
    if (magic == kMagicV3) {
        wide_ = true;
        nameLength_ = 256;
    } else if (magic == kMagicV26 || magic == kMagicV25) {
        wide_ = false;
        nameLength_ = 64;
    } else {
        return fail(QStringLiteral("not a CDF file (magic number %1)").arg(magic, 8, 16));
    }
    // The compressed-data record at offset 8 holds, after its header, the CPR offset, the
    // uncompressed size and one reserved int. The compressed bytes run from there to the end of
    // the record.
    if (magic2 == kWholeFileCompressed) {
        RecordHead ccr;
        if (!readHead(base_, size_, wide_, 8, &ccr) || ccr.type != kRecCCR)
            return fail(QStringLiteral("compressed CDF file without its compressed-data record"));
        Cursor c(base_, size_, 8 + (wide_ ? 12 : 8), wide_);
        const int64_t cprOffset = c.off();
        const int64_t uSize = c.off();
        c.i32(); // rfuA
        const int64_t dataStart = c.pos();
        // dataSize is what the record has left after its fields. For example, a wide record at 8
        // of size 100 has its data start at 8+12+8+8+4 = 40, which gives 8+100-40 = 68 bytes.
        const int64_t dataSize = ccr.offset + ccr.size - dataStart;
        RecordHead cpr;
        if (!c.ok() || dataSize < 0 || uSize < 0 ||
            !readHead(base_, size_, wide_, cprOffset, &cpr) || cpr.type != kRecCPR)
            return fail(QStringLiteral("compressed CDF file with a damaged compression record"));
        // The first field after the CPR header is the compression kind.
        Cursor p(base_, size_, cprOffset + (wide_ ? 12 : 8), wide_);
        const int kind = p.i32();
        if (!p.ok())
            return fail(QStringLiteral("compressed CDF file with a damaged compression record"));
        std::vector<uint8_t> inflated;
        int rc = kStatusFail;
        const uint8_t* data = base_ + dataStart;
        // Both decoders receive the declared uncompressed size uSize along with the compressed
        // bytes, and report failure through error_.
        if (kind == kCompressGzip) {
            rc = gunzipExact(data, std::size_t(dataSize), std::size_t(uSize), inflated, &error_);
        } else if (kind == kCompressRLE) {
            rc = runLengthDecodeExact(data, std::size_t(dataSize), std::size_t(uSize), inflated,
                                      &error_);
        } else if (kind == kCompressHuffman || kind == kCompressAdaptiveHuffman) {
            return fail(QStringLiteral("Huffman-compressed CDF files are not supported"));
        } else {
            return fail(QStringLiteral("unknown CDF compression %1").arg(kind));
        }
        if (rc != kStatusOk)
            return fail(QStringLiteral("whole-file compression: %1").arg(error_));
        // The rebuilt image keeps the original 8 magic bytes in front of the inflated body. That
        // way parseCdr() finds the descriptor at offset 8 just as in a plain file, and stored
        // offsets index the new image directly.
        std::vector<uint8_t> image(8 + inflated.size());
        std::memcpy(image.data(), base_, 8);
        std::memcpy(image.data() + 8, inflated.data(), inflated.size());
        // The mapping is released once its bytes have been copied. mapped_ becomes null so that
        // mappedData() reports no mapping for the rebuilt image.
        if (mapped_)
            file_.unmap(mapped_);
        mapped_ = nullptr;
        owned_ = std::move(image);
        base_ = owned_.data();
        size_ = owned_.size();
        fileCompression_ = kind;
    } else if (magic2 != kPlain) {
        return fail(QStringLiteral("not a CDF file (second magic number %1)").arg(magic2, 8, 16));
    }
    return parseCdr();
}

// Reads the descriptor record at offset 8: the GDR offset, the version fields, the encoding, the
// flags and the increment. The cursor is checked once after the whole group.
int CdfFile::parseCdr() {
    RecordHead cdr;
    if (!readHead(base_, size_, wide_, 8, &cdr) || cdr.type != kRecCDR)
        return fail(QStringLiteral("CDF file without its descriptor record"));
    Cursor c(base_, size_, 8 + (wide_ ? 12 : 8), wide_);
    const int64_t gdrOffset = c.off();
    version_ = c.i32();
    release_ = c.i32();
    encoding_ = c.i32();
    const int flags = c.i32();
    c.i32(); // rfuA
    c.i32(); // rfuB
    increment_ = c.i32();
    if (!c.ok())
        return fail(QStringLiteral("truncated CDF descriptor record"));
    // Bit 0 of the flags set means row-major storage.
    rowMajor_ = (flags & 1) != 0;
    const ByteOrder order = encodingByteOrder(encoding_);
    if (order == ByteOrder::Vax)
        return fail(
            QStringLiteral("CDF files in VAX floating-point encoding (%1) are not supported")
                .arg(encoding_));
    if (order == ByteOrder::Unknown)
        return fail(QStringLiteral("unknown CDF data encoding %1").arg(encoding_));
    // swap_ is set when the file's byte order differs from the host's, for example a big-endian
    // encoding on a little-endian host. decodeValues() consults it.
    swap_ = (order == ByteOrder::Big) != (std::endian::native == std::endian::big);
    return parseGdr(gdrOffset);
}

// Reads the heads of the three chains, their counts and the shared rVariable extents. The chains
// are then walked in a fixed order: rVariables, zVariables, attributes.
int CdfFile::parseGdr(int64_t gdrOffset) {
    RecordHead gdr;
    if (!readHead(base_, size_, wide_, gdrOffset, &gdr) || gdr.type != kRecGDR)
        return fail(QStringLiteral("CDF file without its global descriptor record"));
    Cursor c(base_, size_, gdrOffset + (wide_ ? 12 : 8), wide_);
    const int64_t rVdrHead = c.off();
    const int64_t zVdrHead = c.off();
    const int64_t adrHead = c.off();
    c.off(); // eof
    const int numRVars = c.i32();
    const int numAttrs = c.i32();
    c.i32(); // rMaxRec
    const int rNumDims = c.i32();
    const int numZVars = c.i32();
    c.off(); // UIR head
    c.i32(); // rfuC
    c.i32(); // leap-second table date
    c.i32(); // rfuE
    if (!c.ok() || rNumDims < 0 || rNumDims > kMaxDims || numRVars < 0 || numZVars < 0 ||
        numAttrs < 0)
        return fail(QStringLiteral("damaged CDF global descriptor record"));
    // The rVariable extents follow the fixed fields, and each must be at least 1.
    for (int i = 0; i < rNumDims; ++i) {
        const int extent = c.i32();
        if (!c.ok() || extent < 1)
            return fail(QStringLiteral("damaged rVariable dimensions"));
        rDims_.push_back(extent);
    }
    // No chain can hold more records than the file has bytes for.
    const int64_t maxRecords = int64_t(size_ / 16) + 1;
    // For a 4000-byte image this allows 251 records, so a count near INT_MAX fails here before
    // readVariables() sizes a vector by it.
    if (numRVars > maxRecords || numZVars > maxRecords || numAttrs > maxRecords)
        return fail(QStringLiteral("CDF descriptor claims more records than the file holds"));
    // Stops at the first chain that fails, and later chains are not read.
    int rc = readVariables(rVdrHead, false, numRVars);
    if (rc == kStatusOk)
        rc = readVariables(zVdrHead, true, numZVars);
    if (rc == kStatusOk)
        rc = readAttributes(adrHead, numAttrs);
    // One cache per variable, indexed like rVars_ and zVars_. After a failure, open() and
    // openBuffer() clear these again through close().
    rCaches_.assign(rVars_.size(), BlockCache{});
    zCaches_.assign(zVars_.size(), BlockCache{});
    return rc;
}

// Copies `bytes` bytes, reversing the bytes of each value when swap_ is set; for a width of 4, 01
// 02 03 04 becomes 04 03 02 01. Single-byte types and unswapped files take the plain memcpy path.
// Widths other than 2 and 4 are treated as 8.
int CdfFile::decodeValues(int dataType, const uint8_t* src, std::size_t bytes, uint8_t* dst) const {
    if (bytes == 0)
        return kStatusOk;
    const std::size_t unit = swapUnit(dataType);
    if (!swap_ || unit <= 1) {
        std::memcpy(dst, src, bytes);
        return kStatusOk;
    }
    const std::size_t n = bytes / unit;
    switch (unit) {
    case 2:
        for (std::size_t i = 0; i < n; ++i) {
            uint16_t v;
            // memcpy in and out avoids unaligned loads from the image.
            std::memcpy(&v, src + 2 * i, 2);
            v = __builtin_bswap16(v);
            std::memcpy(dst + 2 * i, &v, 2);
        }
        break;
    case 4:
        for (std::size_t i = 0; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, src + 4 * i, 4);
            v = __builtin_bswap32(v);
            std::memcpy(dst + 4 * i, &v, 4);
        }
        break;
    default:
        for (std::size_t i = 0; i < n; ++i) {
            uint64_t v;
            std::memcpy(&v, src + 8 * i, 8);
            v = __builtin_bswap64(v);
            std::memcpy(dst + 8 * i, &v, 8);
        }
        break;
    }
    return kStatusOk;
}

// Walks `count` descriptors along their next links and stores each one in the slot named by its
// own number, not by its place in the chain. As a result `vars` ends up indexed by variable
// number.
int CdfFile::readVariables(int64_t head, bool isZ, int count) {
    std::vector<Variable>& vars = isZ ? zVars_ : rVars_;
    // Pre-sized so that slots can be filled out of order. `seen` catches two descriptors that
    // claim the same number.
    vars.assign(std::size_t(count), Variable{});
    std::vector<bool> seen(std::size_t(count), false);
    std::set<int64_t> visited;
    const QString kind = isZ ? QStringLiteral("zVariable") : QStringLiteral("rVariable");
    int64_t offset = head;
    for (int found = 0; found < count; ++found) {
        RecordHead vdr;
        // A repeated offset is reported as a loop instead of reading the same descriptor twice.
        if (!visited.insert(offset).second)
            return fail(QStringLiteral("the %1 chain runs in a circle").arg(kind));
        if (!readHead(base_, size_, wide_, offset, &vdr) || vdr.type != (isZ ? kRecZVDR : kRecRVDR))
            return fail(
                QStringLiteral("%1 descriptor %2 is missing or damaged").arg(kind).arg(found));
        Cursor c(base_, size_, offset + (wide_ ? 12 : 8), wide_);
        const int64_t next = c.off();
        Variable v;
        v.isZ = isZ;
        v.dataType = c.i32();
        v.maxRec = c.i32();
        const int64_t vxrHead = c.off();
        c.off(); // VXR tail
        const int flags = c.i32();
        v.sparseRecords = c.i32();
        c.i32(); // rfuB
        c.i32(); // rfuC
        c.i32(); // rfuF
        v.numElems = c.i32();
        v.number = c.i32();
        const int64_t cprOffset = c.off();
        c.i32(); // blocking factor
        v.name = c.name(nameLength_);
        // rVariables share the global extents, while a zVariable stores its own count and extents
        // at this point.
        int numDims = int(rDims_.size());
        if (isZ) {
            numDims = c.i32();
            if (!c.ok() || numDims < 0 || numDims > kMaxDims)
                return fail(QStringLiteral("%1 descriptor %2 has a bad dimension count")
                                .arg(kind)
                                .arg(found));
            for (int i = 0; i < numDims; ++i)
                v.dims.push_back(c.i32());
        } else {
            v.dims = rDims_;
        }
        // For both kinds, one variance flag per dimension follows the extents.
        for (int i = 0; i < numDims; ++i)
            v.dimVarys.push_back(c.i32() != 0);
        if (!c.ok())
            return fail(QStringLiteral("%1 descriptor %2 is truncated").arg(kind).arg(found));
        const QString label = QStringLiteral("%1 %2").arg(kind, v.name);
        const std::size_t unit = typeSize(v.dataType);
        if (unit == 0)
            return fail(
                QStringLiteral("%1 has the unknown data type %2").arg(label).arg(v.dataType));
        // Only character types may have more than one element per value.
        if (v.numElems < 1 || (!isCharType(v.dataType) && v.numElems != 1))
            return fail(QStringLiteral("%1 has a bad element count %2").arg(label).arg(v.numElems));
        // The number must lie in 0..count-1 and must not have been used by an earlier descriptor.
        if (v.number < 0 || v.number >= count || seen[std::size_t(v.number)])
            return fail(QStringLiteral("%1 has a bad number %2").arg(label).arg(v.number));
        // maxRec of -1 means no records, and sparseRecords is limited to 0..2.
        if (v.maxRec < -1 || v.sparseRecords < 0 || v.sparseRecords > 2)
            return fail(QStringLiteral("%1 has a bad record count or sparseness").arg(label));
        v.recordVariance = (flags & 1) != 0;
        // Only varying dimensions count: extents 3 and 4 with variance flags true and false give 3
        // values per record.
        int64_t values = 1;
        for (std::size_t i = 0; i < v.dims.size(); ++i) {
            if (v.dims[i] < 1)
                return fail(QStringLiteral("%1 has a bad extent %2").arg(label).arg(v.dims[i]));
            if (v.dimVarys[i] && mulOverflow(values, v.dims[i], &values))
                return fail(QStringLiteral("%1 has records too large").arg(label));
        }
        int64_t valueBytes = 0, recordBytes = 0;
        // For example, a unit of 4, one element and 12 values give valueBytes of 4 and recordBytes
        // of 48. A record larger than INT32_MAX bytes is refused.
        if (mulOverflow(int64_t(unit), v.numElems, &valueBytes) ||
            mulOverflow(values, valueBytes, &recordBytes) ||
            recordBytes > std::numeric_limits<int32_t>::max())
            return fail(QStringLiteral("%1 has records too large").arg(label));
        v.valuesPerRecord_ = values;
        v.valueBytes_ = std::size_t(valueBytes);
        v.recordBytes_ = std::size_t(recordBytes);
        // Flag bit 1 means a pad value of one value's length follows the variance flags, and it
        // must end inside the descriptor. Without the flag, defaultPad() supplies the pad.
        if (flags & 2) {
            const uint8_t* pad = c.bytes(valueBytes);
            if (!pad || c.pos() > vdr.offset + vdr.size)
                return fail(QStringLiteral("%1 has a truncated pad value").arg(label));
            v.pad.resize(std::size_t(valueBytes));
            decodeValues(v.dataType, pad, std::size_t(valueBytes), v.pad.data());
        } else {
            v.pad = defaultPad(v.dataType, v.numElems);
        }
        // Flag bit 2 marks the variable as compressed. The CPR at cprOffset then gives the kind,
        // which is stored in compression.
        if (flags & 4) {
            RecordHead cpr;
            if (!readHead(base_, size_, wide_, cprOffset, &cpr) || cpr.type != kRecCPR)
                return fail(
                    QStringLiteral("%1 is compressed without a compression record").arg(label));
            Cursor p(base_, size_, cprOffset + (wide_ ? 12 : 8), wide_);
            v.compression = p.i32();
            if (!p.ok())
                return fail(QStringLiteral("%1 has a damaged compression record").arg(label));
        }
        // Only variables with records get a block list; a maxRec of -1 leaves blocks empty.
        if (v.maxRec >= 0) {
            const int rc = collectBlocks(v, vxrHead);
            if (rc != kStatusOk)
                return rc;
        }
        // Every record up to the last one is in the file: a variable without sparse records has
        // its pad records written out, and a sparse variable's last record is one it stored.
        // A count beyond the record index is damage, not records to walk through.
        int64_t lastStored = -1;
        for (const Block& b : v.blocks)
            lastStored = std::max(lastStored, b.last);
        // For example, maxRec 9 with blocks ending at records 4 and 7 gives lastStored 7 and
        // fails, reporting 10 records against 8.
        if (v.maxRec > lastStored)
            return fail(QStringLiteral("%1 claims %2 records but the file holds %3")
                            .arg(label)
                            .arg(v.maxRec + 1)
                            .arg(lastStored + 1));
        // The slot is marked only after every check has passed, and then the Variable is moved
        // into it.
        seen[std::size_t(v.number)] = true;
        const int number = v.number;
        vars[std::size_t(number)] = std::move(v);
        offset = next;
    }
    return kStatusOk;
}

// Walks the index tree depth-first with an explicit stack. Each used entry points either to
// another VXR, which is pushed, or to a data record, which becomes a Block. The VXR's next link is
// pushed after its entries, and `visited` refuses any VXR reached twice.
int CdfFile::collectBlocks(Variable& var, int64_t vxrHead) {
    const QString label = QStringLiteral("variable %1").arg(var.name);
    std::set<int64_t> visited;
    std::vector<int64_t> pending;
    if (vxrHead > 0)
        pending.push_back(vxrHead);
    const int64_t header = wide_ ? 12 : 8;
    while (!pending.empty()) {
        const int64_t offset = pending.back();
        pending.pop_back();
        if (!visited.insert(offset).second)
            return fail(QStringLiteral("the record index of %1 runs in a circle").arg(label));
        RecordHead vxr;
        if (!readHead(base_, size_, wide_, offset, &vxr) || vxr.type != kRecVXR)
            return fail(QStringLiteral("the record index of %1 is damaged").arg(label));
        Cursor c(base_, size_, offset + header, wide_);
        const int64_t next = c.off();
        const int entries = c.i32();
        const int used = c.i32();
        if (!c.ok() || entries < 0 || used < 0 || used > entries)
            return fail(QStringLiteral("the record index of %1 is damaged").arg(label));
        // The three entry arrays lie side by side: `entries` first-record ints, then `entries`
        // last-record ints, then `entries` offsets of 4 or 8 bytes. For a wide VXR with 10
        // entries, the lasts start at firstAt+40 and the offsets at firstAt+80.
        const int64_t firstAt = c.pos();
        const int64_t lastAt = firstAt + 4 * int64_t(entries);
        const int64_t offAt = lastAt + 4 * int64_t(entries);
        const int64_t offWidth = wide_ ? 8 : 4;
        // All three arrays must end inside the VXR, even though only the first `used` entries are
        // read.
        if (offAt + offWidth * entries > vxr.offset + vxr.size)
            return fail(QStringLiteral("the record index of %1 is truncated").arg(label));
        for (int i = 0; i < used; ++i) {
            // Separate cursors read entry i from each of the three arrays.
            Cursor f(base_, size_, firstAt + 4 * i, wide_);
            Cursor l(base_, size_, lastAt + 4 * i, wide_);
            Cursor o(base_, size_, offAt + offWidth * i, wide_);
            const int64_t first = f.i32();
            const int64_t last = l.i32();
            const int64_t target = o.off();
            if (!f.ok() || !l.ok() || !o.ok() || first < 0 || last < first)
                return fail(QStringLiteral("the record index of %1 has a bad entry").arg(label));
            RecordHead rec;
            // The target is bounds-checked before its type decides what it is.
            if (!readHead(base_, size_, wide_, target, &rec))
                return fail(
                    QStringLiteral("the record index of %1 points outside the file").arg(label));
            const int64_t records = last - first + 1;
            if (rec.type == kRecVXR) {
                pending.push_back(target);
                continue;
            }
            Block block;
            block.first = first;
            block.last = last;
            // A VVR's records start right after its header and must fit in its body. For example,
            // 5 records of 48 bytes need 240 bytes.
            if (rec.type == kRecVVR) {
                block.offset = target + header;
                block.size = rec.size - header;
                int64_t need = 0;
                if (mulOverflow(records, int64_t(var.recordBytes()), &need) || need > block.size)
                    return fail(QStringLiteral("a record block of %1 is shorter than its records")
                                    .arg(label));
            } else if (rec.type == kRecCVVR) {
                // A CVVR body holds a reserved int, then the compressed size, then the compressed
                // bytes, which must end inside the record.
                Cursor d(base_, size_, target + header, wide_);
                d.i32(); // rfuA
                const int64_t cSize = d.off();
                block.offset = d.pos();
                block.size = cSize;
                block.compressed = true;
                if (!d.ok() || cSize < 0 || block.offset + cSize > rec.offset + rec.size)
                    return fail(QStringLiteral("a compressed block of %1 is damaged").arg(label));
                // Deflate expands at most 1032 to 1 and run-length coding 128 to 1: a block that
                // claims more records than its bytes can give is damaged.
                int64_t need = 0;
                if (mulOverflow(records, int64_t(var.recordBytes()), &need) ||
                    need > kMaxInflateRatio * cSize + kInflateSlack)
                    return fail(QStringLiteral("a compressed block of %1 claims more records than "
                                               "its %2 bytes can hold")
                                    .arg(label)
                                    .arg(cSize));
            } else {
                return fail(QStringLiteral("the record index of %1 points to a record of type %2")
                                .arg(label)
                                .arg(rec.type));
            }
            var.blocks.push_back(block);
        }
        if (next > 0)
            pending.push_back(next);
    }
    // Blocks arrive in walk order, which need not follow record numbers, so they are sorted by
    // first record.
    std::sort(var.blocks.begin(), var.blocks.end(),
              [](const Block& a, const Block& b) { return a.first < b.first; });
    return kStatusOk;
}

// Walks `count` attribute descriptors, reading each one's global-or-rVariable entries and then its
// zVariable entries before following the next link. The list is then stably sorted by attribute
// number, so equal numbers keep chain order.
int CdfFile::readAttributes(int64_t head, int count) {
    std::set<int64_t> visited;
    int64_t offset = head;
    for (int found = 0; found < count; ++found) {
        if (!visited.insert(offset).second)
            return fail(QStringLiteral("the attribute chain runs in a circle"));
        RecordHead adr;
        if (!readHead(base_, size_, wide_, offset, &adr) || adr.type != kRecADR)
            return fail(QStringLiteral("attribute descriptor %1 is missing or damaged").arg(found));
        Cursor c(base_, size_, offset + (wide_ ? 12 : 8), wide_);
        const int64_t next = c.off();
        const int64_t grHead = c.off();
        const int scope = c.i32();
        Attribute attr;
        attr.number = c.i32();
        const int numGr = c.i32();
        c.i32(); // MAXgrEntry
        c.i32(); // rfuA
        const int64_t zHead = c.off();
        const int numZ = c.i32();
        c.i32(); // MAXzEntry
        c.i32(); // rfuE
        attr.name = c.name(nameLength_);
        if (!c.ok())
            return fail(QStringLiteral("attribute descriptor %1 is truncated").arg(found));
        // Scopes 1 and 3 count as global, and any other value as variable scope.
        attr.global = scope == 1 || scope == 3;
        int rc = readEntries(grHead, numGr, false, attr);
        if (rc == kStatusOk)
            rc = readEntries(zHead, numZ, true, attr);
        if (rc != kStatusOk)
            return rc;
        attrs_.push_back(std::move(attr));
        offset = next;
    }
    std::stable_sort(attrs_.begin(), attrs_.end(),
                     [](const Attribute& a, const Attribute& b) { return a.number < b.number; });
    return kStatusOk;
}

// The entry count gets the same bound of one record per 16 bytes that parseGdr() applies to
// descriptor counts, because readAttributes() passes it on unchecked.
int CdfFile::readEntries(int64_t head, int count, bool zEntries, Attribute& attr) {
    if (count < 0 || count > int64_t(size_ / 16) + 1)
        return fail(QStringLiteral("attribute %1 claims too many entries").arg(attr.name));
    std::set<int64_t> visited;
    int64_t offset = head;
    for (int found = 0; found < count; ++found) {
        if (!visited.insert(offset).second)
            return fail(
                QStringLiteral("the entries of attribute %1 run in a circle").arg(attr.name));
        RecordHead aedr;
        if (!readHead(base_, size_, wide_, offset, &aedr) ||
            aedr.type != (zEntries ? kRecAzEDR : kRecAgrEDR))
            return fail(
                QStringLiteral("an entry of attribute %1 is missing or damaged").arg(attr.name));
        Cursor c(base_, size_, offset + (wide_ ? 12 : 8), wide_);
        const int64_t next = c.off();
        c.i32(); // attribute number
        Entry entry;
        entry.dataType = c.i32();
        const int number = c.i32();
        entry.numElems = c.i32();
        entry.numStrings = c.i32();
        // Skips four reserved ints (16 bytes) to reach the value bytes.
        c.skip(16); // rfuB to rfuE
        // The value size is the type's unit times the element count. For example, a unit of 8 with
        // 3 elements gives 24 bytes.
        const std::size_t unit = typeSize(entry.dataType);
        int64_t bytes = 0;
        if (!c.ok() || unit == 0 || entry.numElems < 0 ||
            mulOverflow(int64_t(unit), entry.numElems, &bytes))
            return fail(QStringLiteral("an entry of attribute %1 is damaged").arg(attr.name));
        const uint8_t* value = c.bytes(bytes);
        // The values must end inside this entry's record.
        if (!value || c.pos() > aedr.offset + aedr.size)
            return fail(QStringLiteral("an entry of attribute %1 is truncated").arg(attr.name));
        entry.bytes.resize(std::size_t(bytes));
        decodeValues(entry.dataType, value, std::size_t(bytes), entry.bytes.data());
        (zEntries ? attr.zEntries : attr.rEntries).emplace_back(number, std::move(entry));
        offset = next;
    }
    // Entries are stably sorted by entry or variable number, so equal numbers keep chain order.
    auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(attr.rEntries.begin(), attr.rEntries.end(), byNumber);
    std::stable_sort(attr.zEntries.begin(), attr.zEntries.end(), byNumber);
    return kStatusOk;
}

// Linear search that returns the first exact, case-sensitive name match. The pointer is
// invalidated when close() clears the list.
const Variable* CdfFile::findZVariable(const QString& name) const {
    for (const Variable& v : zVars_)
        if (v.name == name)
            return &v;
    return nullptr;
}

const Variable* CdfFile::findRVariable(const QString& name) const {
    for (const Variable& v : rVars_)
        if (v.name == name)
            return &v;
    return nullptr;
}

// Same linear search over the attributes, which are in attribute-number order.
const Attribute* CdfFile::findAttribute(const QString& name) const {
    for (const Attribute& a : attrs_)
        if (a.name == name)
            return &a;
    return nullptr;
}

// Keeps only the extents whose variance flag is set, in stored order: dims 3, 4, 5 with flags
// true, false, true give 3, 5. It relies on dimVarys having one flag per dimension, as
// readVariables() builds it.
std::vector<int> Variable::recordShape() const {
    std::vector<int> shape;
    for (std::size_t i = 0; i < dims.size(); ++i)
        if (dimVarys[i])
            shape.push_back(dims[i]);
    return shape;
}

} // namespace cdf
