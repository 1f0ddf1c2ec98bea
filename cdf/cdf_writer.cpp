/*
 * Collects a CDF file's attributes, variable definitions and records in memory and writes the
 * whole file in close(). create() must come first: it clears earlier state, checks that the file
 * can be opened for writing, and enables the other calls; defineVariable returns the number that
 * later entry and record calls use. close() builds the descriptor, attribute and variable
 * descriptor records in one buffer, computes where each variable's index and data blocks will lie
 * and patches those offsets in. It then streams the buffer followed by each variable's VXR and its
 * VVR or gzip CVVR blocks.
 */
#include "cdf/cdf_writer.h"

#include "cdf/cdf_types.h"
#include "cdf/cdf_write_support.h"
#include "vocabulary/vocabulary.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <cstring>
#include <zlib.h>

namespace {

using cdf::write::AttributeDef;
using cdf::write::AttributeEntry;
using cdf::write::kNameLength;
using cdf::write::kNone;
using Out = cdf::write::RecordBytes;

constexpr int kGzipLevel = 6;

// windowBits 15 + 16 makes zlib add a gzip wrapper. The block is deflated in one Z_FINISH call
// into a buffer sized by deflateBound plus slack, only Z_STREAM_END counts as success, and `out`
// is trimmed to the bytes produced.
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

} // namespace

// Keeps the message for the caller and returns kStatusFail, so each failure path reads `return
// fail(...)`.
int CdfWriter::fail(const QString& text) {
    error_ = text;
    return kStatusFail;
}

int CdfWriter::create(const QString& fileName) {
    attributes_.clear();
    variables_.clear();
    error_.clear();
    // Opens and truncates the file only to learn whether it can be written; close() writes its
    // contents.
    QFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot create %1: %2").arg(fileName, probe.errorString()));
    fileName_ = fileName;
    created_ = true;
    return kStatusOk;
}

AttributeDef* CdfWriter::attribute(const QString& name, bool global) {
    return cdf::write::findOrAddAttribute(&attributes_, name, global);
}

int CdfWriter::addGlobalEntry(const QString& name, const QString& text) {
    AttributeDef* attr = created_ ? attribute(name, true) : nullptr;
    if (!attr)
        return fail(QStringLiteral("cannot add global attribute %1").arg(name));
    // The entry number is the count of existing entries, so successive calls give 0, 1, 2. It
    // fails without create(), or when the name is bad or already belongs to a variable attribute.
    cdf::write::setTextEntry(attr, int(attr->entries.size()), text);
    return kStatusOk;
}

int CdfWriter::addGlobalEntry(const QString& name, int dataType,
                              const std::vector<double>& values) {
    AttributeDef* attr = created_ ? attribute(name, true) : nullptr;
    if (!attr || !cdf::write::setNumberEntry(attr, int(attr->entries.size()), dataType, values))
        return fail(QStringLiteral("cannot add global attribute %1").arg(name));
    return kStatusOk;
}

int CdfWriter::defineVariable(const QString& name, int dataType, const std::vector<int>& dims,
                              bool recordVariance, int numElems, bool gzip) {
    if (!created_)
        return fail(QStringLiteral("no CDF file is being written"));
    const bool taken = std::any_of(variables_.begin(), variables_.end(),
                                   [&](const Variable& v) { return v.name == name; });
    std::size_t recordBytes = 0;
    const QString problem =
        cdf::write::checkVariableDefinition(name, dataType, dims, numElems, taken, &recordBytes);
    if (!problem.isEmpty())
        return fail(problem);
    Variable v;
    v.name = name;
    v.dataType = dataType;
    v.numElems = numElems;
    v.dims = dims;
    v.recordVariance = recordVariance;
    v.gzip = gzip;
    v.recordBytes = recordBytes;
    variables_.push_back(std::move(v));
    // The variable's number is its index in definition order, starting at 0.
    return int(variables_.size()) - 1;
}

int CdfWriter::addVariableEntry(int variable, const QString& name, const QString& text) {
    AttributeDef* attr = attribute(name, false);
    if (!attr || variable < 0 || variable >= int(variables_.size()))
        return fail(QStringLiteral("cannot add variable attribute %1").arg(name));
    // The entry number is the variable's number, so a second entry of this attribute for the same
    // variable replaces the first.
    cdf::write::setTextEntry(attr, variable, text);
    return kStatusOk;
}

int CdfWriter::addVariableEntry(int variable, const QString& name, int dataType,
                                const std::vector<double>& values) {
    AttributeDef* attr = attribute(name, false);
    if (!attr || variable < 0 || variable >= int(variables_.size()) ||
        !cdf::write::setNumberEntry(attr, variable, dataType, values))
        return fail(QStringLiteral("cannot add variable attribute %1").arg(name));
    return kStatusOk;
}

// `data` holds `count` records of recordBytes each, back to back, in host order; a count of 0 adds
// nothing.
int CdfWriter::appendRecords(int variable, const void* data, int64_t count) {
    if (variable < 0 || variable >= int(variables_.size()) || count < 0 || (count > 0 && !data))
        return fail(QStringLiteral("bad records for variable %1").arg(variable));
    Variable& v = variables_[std::size_t(variable)];
    // Without record variance a variable takes one record in total: with one already appended, a
    // count of 1 gives 2 and fails.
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
    // Cleared before any failure below can return, so after a failed close() a new create() is
    // needed.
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
    // Values are stored in host order, so the declared encoding names the host's byte order and no
    // swapping is needed.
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

    cdf::write::writeAttributeSection(&out, attributes_, adrHeadField);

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
    std::size_t linkField = zVdrHeadField;
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        const Variable& v = variables_[i];
        Placement& p = place[i];
        // Compressed variables put as many records in a block as fit in kBlockBytes, at least one.
        // With 24-byte records that is 1048576 / 24 = 43690, so 100000 records form blocks
        // 0–43689, 43690–87379 and 87380–99999. An uncompressed variable keeps all its records in
        // one block.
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
                // A CVVR has a 24-byte header and a VVR a 12-byte one, so the packed form is kept
                // only when 24 + packed is smaller than 12 + plain.
                blk.compressed = blk.packed.size() + 12 < blk.size;
                if (!blk.compressed)
                    blk.packed.clear();
            }
            // These sizes must equal those used by the output loop below, since they fix every
            // later offset.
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
        // A variable with no records writes -1 here and keeps VXR heads of 0.
        out.i32(int32_t(v.records - 1)); // last record
        p.vxrHeadField = out.pos();
        out.i64(0);
        p.vxrTailField = out.pos();
        out.i64(0);
        // Bit 1 is set when records vary and bit 4 when compressed; bit 2 is always set.
        out.i32((v.recordVariance ? 1 : 0) | 2 | (v.gzip ? 4 : 0));
        out.i32(cdf::kSparseNone);
        out.i32(0);  // rfuB
        out.i32(-1); // rfuC
        out.i32(-1); // rfuF
        out.i32(v.numElems);
        out.i32(int32_t(i));
        const std::size_t cprField = out.pos();
        // Stays kNone unless the variable is compressed, in which case it is patched to the CPR
        // written right after the VDR.
        out.i64(kNone);
        out.i32(0); // blocking factor
        out.text(v.name, kNameLength);
        out.i32(int32_t(v.dims.size()));
        for (int d : v.dims)
            out.i32(d);
        for (std::size_t d = 0; d < v.dims.size(); ++d)
            out.i32(-1); // every dimension varies
        const std::vector<uint8_t> pad = cdf::write::padValue(v.dataType, v.numElems);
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
    // Data start right after the last descriptor. Each variable with records gets a single VXR,
    // whose offset is both head and tail, and the next variable starts after that VXR and its
    // blocks: at P + B when the first has bytes B at position P.
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        if (place[i].blocks.empty())
            continue;
        out.patch64(place[i].vxrHeadField, position);
        out.patch64(place[i].vxrTailField, position);
        position += place[i].bytes;
    }
    // End of file is where the last variable's data end, or the end of the buffer when no variable
    // has records.
    out.patch64(eofField, position);

    QFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1: %2").arg(fileName_, file.errorString()));
    auto write = [&file](const uint8_t* p, std::size_t n) {
        return file.write(reinterpret_cast<const char*>(p), qint64(n)) == qint64(n);
    };
    bool ok = write(out.bytes.data(), out.bytes.size());
    // `at` tracks the file offset while writing and must retrace the positions patched above.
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
        // Blocks follow their VXR directly, so the first lies 28 + 16n bytes past it.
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
            // The size covers the header plus the body, but the body is written straight from the
            // packed or variable data rather than copied into `h`.
            h.patch64(rec, int64_t(h.pos() - rec + body));
            ok = write(h.bytes.data(), h.bytes.size()) &&
                 write(b.compressed ? b.packed.data() : v.data.data() + b.offset, body);
        }
        // blockAt now lies past the last block, where the next variable's VXR begins.
        at = blockAt;
    }
    file.close();
    // A failed write stops further writing but keeps the collected state; file.error() also
    // catches errors reported when the file is closed.
    if (!ok || file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot write %1: %2").arg(fileName_, file.errorString()));
    attributes_.clear();
    variables_.clear();
    return kStatusOk;
}
