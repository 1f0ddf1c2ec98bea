#include "cdf/cdf_writer.h"

#include "cdf/cdf_types.h"
#include "vocabulary/vocabulary.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <cstring>
#include <zlib.h>

namespace {

constexpr int64_t kNone = -1; // offset field of a record that is absent
constexpr std::size_t kNameLength = 256;
constexpr int kGzipLevel = 6;

// Big-endian fields of the internal records, with patching of fields written before the
// offsets they hold were known.
class Out {
public:
    std::size_t pos() const { return bytes.size(); }
    void i32(int32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(uint8_t(uint32_t(v) >> s));
    }
    void i64(int64_t v) {
        for (int s = 56; s >= 0; s -= 8)
            bytes.push_back(uint8_t(uint64_t(v) >> s));
    }
    void raw(const uint8_t* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); }
    void text(const QString& s, std::size_t length) {
        const QByteArray latin = s.toLatin1();
        for (std::size_t i = 0; i < length; ++i)
            bytes.push_back(i < std::size_t(latin.size()) ? uint8_t(latin[qsizetype(i)]) : 0);
    }
    void patch64(std::size_t at, int64_t v) {
        for (int i = 0; i < 8; ++i)
            bytes[at + std::size_t(i)] = uint8_t(uint64_t(v) >> (56 - 8 * i));
    }
    // Starts a record: its size is patched by end().
    std::size_t begin(int type) {
        const std::size_t at = pos();
        i64(0);
        i32(type);
        return at;
    }
    void end(std::size_t at) { patch64(at, int64_t(pos() - at)); }

    std::vector<uint8_t> bytes;
};

bool gzipBlock(const uint8_t* in, std::size_t size, std::vector<uint8_t>* out) {
    z_stream s{};
    if (deflateInit2(&s, kGzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out->resize(deflateBound(&s, uLong(size)) + 32);
    s.next_in = const_cast<Bytef*>(in);
    s.avail_in = uInt(size);
    s.next_out = out->data();
    s.avail_out = uInt(out->size());
    const int rc = deflate(&s, Z_FINISH);
    out->resize(s.total_out);
    deflateEnd(&s);
    return rc == Z_STREAM_END;
}

template <typename T> void append(std::vector<uint8_t>& out, T v) {
    const std::size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

// Numbers as stored values of the type, in host byte order.
bool encodeNumbers(int dataType, const std::vector<double>& values, std::vector<uint8_t>* out) {
    for (double v : values) {
        switch (dataType) {
        case cdf::kInt1:
        case cdf::kByte:
            append<int8_t>(*out, int8_t(v));
            break;
        case cdf::kUInt1:
            append<uint8_t>(*out, uint8_t(v));
            break;
        case cdf::kInt2:
            append<int16_t>(*out, int16_t(v));
            break;
        case cdf::kUInt2:
            append<uint16_t>(*out, uint16_t(v));
            break;
        case cdf::kInt4:
            append<int32_t>(*out, int32_t(v));
            break;
        case cdf::kUInt4:
            append<uint32_t>(*out, uint32_t(v));
            break;
        case cdf::kInt8:
        case cdf::kTimeTT2000:
            append<int64_t>(*out, int64_t(v));
            break;
        case cdf::kReal4:
        case cdf::kFloat:
            append<float>(*out, float(v));
            break;
        case cdf::kReal8:
        case cdf::kDouble:
        case cdf::kEpoch:
            append<double>(*out, v);
            break;
        default:
            return false;
        }
    }
    return true;
}

// The pad value the CDF library gives records that were never written.
std::vector<uint8_t> padValue(int dataType, int numElems) {
    std::vector<uint8_t> pad;
    switch (dataType) {
    case cdf::kChar:
    case cdf::kUChar:
        pad.assign(std::size_t(numElems), uint8_t(' '));
        break;
    case cdf::kEpoch:
        encodeNumbers(dataType, {0.0}, &pad);
        break;
    case cdf::kEpoch16:
        pad.assign(16, 0);
        break;
    case cdf::kReal4:
    case cdf::kFloat:
    case cdf::kReal8:
    case cdf::kDouble:
        encodeNumbers(dataType, {-1.0e30}, &pad);
        break;
    case cdf::kUInt1:
        encodeNumbers(dataType, {254}, &pad);
        break;
    case cdf::kUInt2:
        encodeNumbers(dataType, {65534}, &pad);
        break;
    case cdf::kUInt4:
        encodeNumbers(dataType, {4294967294.0}, &pad);
        break;
    case cdf::kInt8:
    case cdf::kTimeTT2000:
        append<int64_t>(pad, -9223372036854775807LL);
        break;
    case cdf::kInt1:
    case cdf::kByte:
        append<int8_t>(pad, -127);
        break;
    case cdf::kInt2:
        append<int16_t>(pad, -32767);
        break;
    default:
        append<int32_t>(pad, -2147483647);
        break;
    }
    return pad;
}

} // namespace

int CdfWriter::fail(const QString& text) {
    error_ = text;
    return kStatusFail;
}

int CdfWriter::create(const QString& fileName) {
    attributes_.clear();
    variables_.clear();
    error_.clear();
    QFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot create %1: %2").arg(fileName, probe.errorString()));
    fileName_ = fileName;
    created_ = true;
    return kStatusOk;
}

CdfWriter::Attribute* CdfWriter::attribute(const QString& name, bool global) {
    for (Attribute& a : attributes_)
        if (a.name == name)
            return a.global == global ? &a : nullptr;
    if (name.isEmpty() || name.size() > int(kNameLength))
        return nullptr;
    attributes_.push_back(Attribute{name, global, {}});
    return &attributes_.back();
}

int CdfWriter::setEntry(Attribute* attr, int number, int dataType, std::vector<uint8_t> bytes,
                        int numElems) {
    for (Entry& e : attr->entries) {
        if (e.number == number) {
            e = Entry{number, dataType, numElems, std::move(bytes)};
            return kStatusOk;
        }
    }
    attr->entries.push_back(Entry{number, dataType, numElems, std::move(bytes)});
    return kStatusOk;
}

int CdfWriter::addGlobalEntry(const QString& name, const QString& text) {
    Attribute* attr = created_ ? attribute(name, true) : nullptr;
    if (!attr)
        return fail(QStringLiteral("cannot add global attribute %1").arg(name));
    const QByteArray latin = text.toLatin1();
    std::vector<uint8_t> bytes(latin.begin(), latin.end());
    if (bytes.empty())
        bytes.push_back(' '); // an entry holds at least one character
    const int n = int(bytes.size());
    return setEntry(attr, int(attr->entries.size()), cdf::kChar, std::move(bytes), n);
}

int CdfWriter::addGlobalEntry(const QString& name, int dataType,
                              const std::vector<double>& values) {
    Attribute* attr = created_ ? attribute(name, true) : nullptr;
    std::vector<uint8_t> bytes;
    if (!attr || values.empty() || !encodeNumbers(dataType, values, &bytes))
        return fail(QStringLiteral("cannot add global attribute %1").arg(name));
    return setEntry(attr, int(attr->entries.size()), dataType, std::move(bytes),
                    int(values.size()));
}

int CdfWriter::defineVariable(const QString& name, int dataType, const std::vector<int>& dims,
                              bool recordVariance, int numElems, bool gzip) {
    if (!created_)
        return fail(QStringLiteral("no CDF file is being written"));
    const std::size_t unit = cdf::typeSize(dataType);
    if (unit == 0 || name.isEmpty() || name.size() > int(kNameLength) || dims.size() > 10 ||
        numElems < 1 || (!cdf::isCharType(dataType) && numElems != 1))
        return fail(QStringLiteral("bad definition of variable %1").arg(name));
    for (const Variable& v : variables_)
        if (v.name == name)
            return fail(QStringLiteral("variable %1 defined twice").arg(name));
    std::size_t recordBytes = unit * std::size_t(numElems);
    for (int d : dims) {
        if (d < 1)
            return fail(QStringLiteral("variable %1 has a bad extent").arg(name));
        recordBytes *= std::size_t(d);
    }
    Variable v;
    v.name = name;
    v.dataType = dataType;
    v.numElems = numElems;
    v.dims = dims;
    v.recordVariance = recordVariance;
    v.gzip = gzip;
    v.recordBytes = recordBytes;
    variables_.push_back(std::move(v));
    return int(variables_.size()) - 1;
}

int CdfWriter::addVariableEntry(int variable, const QString& name, const QString& text) {
    Attribute* attr = attribute(name, false);
    if (!attr || variable < 0 || variable >= int(variables_.size()))
        return fail(QStringLiteral("cannot add variable attribute %1").arg(name));
    const QByteArray latin = text.toLatin1();
    std::vector<uint8_t> bytes(latin.begin(), latin.end());
    if (bytes.empty())
        bytes.push_back(' ');
    const int n = int(bytes.size());
    return setEntry(attr, variable, cdf::kChar, std::move(bytes), n);
}

int CdfWriter::addVariableEntry(int variable, const QString& name, int dataType,
                                const std::vector<double>& values) {
    Attribute* attr = attribute(name, false);
    std::vector<uint8_t> bytes;
    if (!attr || variable < 0 || variable >= int(variables_.size()) || values.empty() ||
        !encodeNumbers(dataType, values, &bytes))
        return fail(QStringLiteral("cannot add variable attribute %1").arg(name));
    return setEntry(attr, variable, dataType, std::move(bytes), int(values.size()));
}

int CdfWriter::appendRecords(int variable, const void* data, int64_t count) {
    if (variable < 0 || variable >= int(variables_.size()) || count < 0 || (count > 0 && !data))
        return fail(QStringLiteral("bad records for variable %1").arg(variable));
    Variable& v = variables_[std::size_t(variable)];
    if (!v.recordVariance && v.records + count > 1)
        return fail(
            QStringLiteral("variable %1 has no record variance: one record only").arg(v.name));
    const auto* p = static_cast<const uint8_t*>(data);
    v.data.insert(v.data.end(), p, p + std::size_t(count) * v.recordBytes);
    v.records += count;
    return kStatusOk;
}

int CdfWriter::close() {
    if (!created_)
        return fail(QStringLiteral("no CDF file is being written"));
    created_ = false;
    const bool bigHost = std::endian::native == std::endian::big;
    Out out;
    out.i32(int32_t(0xCDF30001u));
    out.i32(0x0000FFFF);

    // Descriptor record.
    const std::size_t cdr = out.begin(cdf::kRecCDR);
    const std::size_t gdrField = out.pos();
    out.i64(0);
    out.i32(3); // version
    out.i32(9); // release
    out.i32(bigHost ? cdf::kEncodingNetwork : cdf::kEncodingIbmPc);
    out.i32(3);  // row-major, single file
    out.i32(0);  // rfuA
    out.i32(0);  // rfuB
    out.i32(0);  // increment
    out.i32(3);  // identifier
    out.i32(-1); // rfuE
    out.text(QStringLiteral("\nCommon Data Format (CDF)\nwritten by toranmoments\n"), kNameLength);
    out.end(cdr);

    // Global descriptor record.
    const std::size_t gdr = out.begin(cdf::kRecGDR);
    out.patch64(gdrField, int64_t(gdr));
    out.i64(0); // rVDR head
    const std::size_t zVdrHeadField = out.pos();
    out.i64(0);
    const std::size_t adrHeadField = out.pos();
    out.i64(0);
    const std::size_t eofField = out.pos();
    out.i64(0);
    out.i32(0); // rVariables
    out.i32(int32_t(attributes_.size()));
    out.i32(-1); // rMaxRec
    out.i32(0);  // rNumDims
    out.i32(int32_t(variables_.size()));
    out.i64(0);  // UIR head
    out.i32(0);  // rfuC
    out.i32(-1); // leap-second table date: no TT2000 values are written
    out.i32(-1); // rfuE
    out.end(gdr);

    // Attributes, each followed by its entries.
    std::size_t linkField = adrHeadField;
    for (std::size_t a = 0; a < attributes_.size(); ++a) {
        const Attribute& attr = attributes_[a];
        const std::size_t adr = out.begin(cdf::kRecADR);
        out.patch64(linkField, int64_t(adr));
        linkField = out.pos();
        out.i64(0); // next ADR
        const std::size_t grHeadField = out.pos();
        out.i64(0);
        out.i32(attr.global ? 1 : 2);
        out.i32(int32_t(a));
        int maxEntry = -1;
        for (const Entry& e : attr.entries)
            maxEntry = std::max(maxEntry, e.number);
        const int count = int(attr.entries.size());
        out.i32(attr.global ? count : 0);
        out.i32(attr.global ? maxEntry : -1);
        out.i32(0); // rfuA
        const std::size_t zHeadField = out.pos();
        out.i64(0);
        out.i32(attr.global ? 0 : count);
        out.i32(attr.global ? -1 : maxEntry);
        out.i32(-1); // rfuE
        out.text(attr.name, kNameLength);
        out.end(adr);
        std::vector<const Entry*> sorted;
        for (const Entry& e : attr.entries)
            sorted.push_back(&e);
        std::sort(sorted.begin(), sorted.end(),
                  [](const Entry* x, const Entry* y) { return x->number < y->number; });
        std::size_t entryLink = attr.global ? grHeadField : zHeadField;
        for (const Entry* e : sorted) {
            const std::size_t aedr = out.begin(attr.global ? cdf::kRecAgrEDR : cdf::kRecAzEDR);
            out.patch64(entryLink, int64_t(aedr));
            entryLink = out.pos();
            out.i64(0);
            out.i32(int32_t(a));
            out.i32(e->dataType);
            out.i32(e->number);
            out.i32(e->numElems);
            out.i32(1);  // strings
            out.i32(0);  // rfuB
            out.i32(0);  // rfuC
            out.i32(-1); // rfuD
            out.i32(-1); // rfuE
            out.raw(e->bytes.data(), e->bytes.size());
            out.end(aedr);
        }
    }

    // Variable descriptors; the record index fields are patched once the data are placed.
    // A compressed variable is stored in blocks of about a megabyte, so that a reader of one
    // record inflates one block; a block that does not shrink is stored plain.
    struct Block {
        int64_t first = 0, last = 0;
        std::size_t offset = 0, size = 0; // within the variable's records
        std::vector<uint8_t> packed;
        bool compressed = false;
    };
    struct Placement {
        std::size_t vxrHeadField = 0, vxrTailField = 0;
        std::vector<Block> blocks;
        int64_t bytes = 0; // of the VXR and the blocks
    };
    constexpr std::size_t kBlockBytes = std::size_t(1) << 20;
    std::vector<Placement> place(variables_.size());
    linkField = zVdrHeadField;
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        const Variable& v = variables_[i];
        Placement& p = place[i];
        const int64_t perBlock =
            v.gzip ? std::max<int64_t>(
                         1, int64_t(kBlockBytes / std::max<std::size_t>(v.recordBytes, 1)))
                   : std::max<int64_t>(v.records, 1);
        for (int64_t first = 0; first < v.records; first += perBlock) {
            Block blk;
            blk.first = first;
            blk.last = std::min(v.records, first + perBlock) - 1;
            blk.offset = std::size_t(first) * v.recordBytes;
            blk.size = std::size_t(blk.last - first + 1) * v.recordBytes;
            if (v.gzip) {
                if (!gzipBlock(v.data.data() + blk.offset, blk.size, &blk.packed))
                    return fail(QStringLiteral("cannot compress variable %1").arg(v.name));
                blk.compressed = blk.packed.size() + 12 < blk.size;
                if (!blk.compressed)
                    blk.packed.clear();
            }
            p.bytes += blk.compressed ? 24 + int64_t(blk.packed.size()) : 12 + int64_t(blk.size);
            p.blocks.push_back(std::move(blk));
        }
        if (!p.blocks.empty())
            p.bytes += 28 + 16 * int64_t(p.blocks.size());
        const std::size_t vdr = out.begin(cdf::kRecZVDR);
        out.patch64(linkField, int64_t(vdr));
        linkField = out.pos();
        out.i64(0);
        out.i32(v.dataType);
        out.i32(int32_t(v.records - 1)); // last record
        p.vxrHeadField = out.pos();
        out.i64(0);
        p.vxrTailField = out.pos();
        out.i64(0);
        out.i32((v.recordVariance ? 1 : 0) | 2 | (v.gzip ? 4 : 0));
        out.i32(cdf::kSparseNone);
        out.i32(0);  // rfuB
        out.i32(-1); // rfuC
        out.i32(-1); // rfuF
        out.i32(v.numElems);
        out.i32(int32_t(i));
        const std::size_t cprField = out.pos();
        out.i64(kNone);
        out.i32(0); // blocking factor
        out.text(v.name, kNameLength);
        out.i32(int32_t(v.dims.size()));
        for (int d : v.dims)
            out.i32(d);
        for (std::size_t d = 0; d < v.dims.size(); ++d)
            out.i32(-1); // every dimension varies
        const std::vector<uint8_t> pad = padValue(v.dataType, v.numElems);
        out.raw(pad.data(), pad.size());
        out.end(vdr);
        if (v.gzip) {
            const std::size_t cpr = out.begin(cdf::kRecCPR);
            out.patch64(cprField, int64_t(cpr));
            out.i32(cdf::kCompressGzip);
            out.i32(0); // rfuA
            out.i32(1); // parameter count
            out.i32(kGzipLevel);
            out.end(cpr);
        }
    }

    // Record index and data of each variable: one VXR with an entry per block, then the blocks.
    int64_t position = int64_t(out.pos());
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        if (place[i].blocks.empty())
            continue;
        out.patch64(place[i].vxrHeadField, position);
        out.patch64(place[i].vxrTailField, position);
        position += place[i].bytes;
    }
    out.patch64(eofField, position);

    QFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1: %2").arg(fileName_, file.errorString()));
    auto write = [&file](const uint8_t* p, std::size_t n) {
        return file.write(reinterpret_cast<const char*>(p), qint64(n)) == qint64(n);
    };
    bool ok = write(out.bytes.data(), out.bytes.size());
    int64_t at = int64_t(out.pos());
    for (std::size_t i = 0; i < variables_.size() && ok; ++i) {
        const Variable& v = variables_[i];
        const Placement& p = place[i];
        if (p.blocks.empty())
            continue;
        const int n = int(p.blocks.size());
        Out vxr;
        const std::size_t head = vxr.begin(cdf::kRecVXR);
        vxr.i64(0); // next
        vxr.i32(n); // entries
        vxr.i32(n); // used
        for (const Block& b : p.blocks)
            vxr.i32(int32_t(b.first));
        for (const Block& b : p.blocks)
            vxr.i32(int32_t(b.last));
        int64_t blockAt = at + 28 + 16 * int64_t(n);
        for (const Block& b : p.blocks) {
            vxr.i64(blockAt);
            blockAt += b.compressed ? 24 + int64_t(b.packed.size()) : 12 + int64_t(b.size);
        }
        vxr.end(head);
        ok = write(vxr.bytes.data(), vxr.bytes.size());
        for (std::size_t k = 0; k < p.blocks.size() && ok; ++k) {
            const Block& b = p.blocks[k];
            Out h;
            const std::size_t rec = h.begin(b.compressed ? cdf::kRecCVVR : cdf::kRecVVR);
            if (b.compressed) {
                h.i32(0); // rfuA
                h.i64(int64_t(b.packed.size()));
            }
            const std::size_t body = b.compressed ? b.packed.size() : b.size;
            h.patch64(rec, int64_t(h.pos() - rec + body));
            ok = write(h.bytes.data(), h.bytes.size()) &&
                 write(b.compressed ? b.packed.data() : v.data.data() + b.offset, body);
        }
        at = blockAt;
    }
    file.close();
    if (!ok || file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot write %1: %2").arg(fileName_, file.errorString()));
    attributes_.clear();
    variables_.clear();
    return kStatusOk;
}
