/*
 * Builds a version 3 CDF file in one pass. Declarations are held in memory until beginRecords
 * serialises the descriptor records into one buffer written at offset 0. Records are then buffered
 * per variable and appended as value records. commit appends one index per variable and patches
 * the counts and offsets left open earlier. Fields to patch are remembered as file positions,
 * which equal buffer positions because the descriptors are the first bytes written. Every failure
 * goes through fail, which keeps only the first message, and hasError then blocks further
 * declarations and records.
 */
#include "cdf/cdf_stream_writer.h"

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_types.h"
#include "vocabulary/vocabulary.h"

#include <QSaveFile>
#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using cdf::write::AttributeDef;
using cdf::write::AttributeEntry;
using cdf::write::kNameLength;
using cdf::write::kNone;
using cdf::write::RecordBytes;

// Pending records of all variables are written out in blocks once they reach this size, so a
// long run holds at most this much of its output in memory.
constexpr std::size_t kFlushBytes = std::size_t(256) * 1024;

// Patches are encoded with RecordBytes, like the fields they overwrite, so they keep the same
// layout in the file.
std::vector<uint8_t> bigEndian32(int32_t v) {
    RecordBytes b;
    b.i32(v);
    return b.bytes;
}

std::vector<uint8_t> bigEndian64(int64_t v) {
    RecordBytes b;
    b.i64(v);
    return b.bytes;
}

} // namespace

CdfStreamWriter::CdfStreamWriter() = default;

CdfStreamWriter::~CdfStreamWriter() {
    discard();
}

// Only the first error is kept and later ones are dropped, but the status is always -100.
int CdfStreamWriter::fail(const QString& text) {
    if (error_.isEmpty())
        error_ = text;
    return kStatusFail;
}

// Every declaration passes through this check. It needs an open file and no earlier error, and
// beginRecords must not have run yet, because by then the descriptors are already written.
bool CdfStreamWriter::declaring(const char* what) {
    if (!file_ || hasError()) {
        fail(QStringLiteral("no CDF file is being written"));
        return false;
    }
    if (begun_) {
        fail(QStringLiteral("%1 after the records began").arg(QLatin1String(what)));
        return false;
    }
    return true;
}

// Out-of-range numbers give nullptr, which every caller turns into a failure.
CdfStreamWriter::Variable* CdfStreamWriter::variable(int number) {
    return number >= 0 && number < int(variables_.size()) ? &variables_[std::size_t(number)]
                                                          : nullptr;
}

int CdfStreamWriter::create(const QString& fileName) {
    // Any file still being written is dropped, and all state from an earlier file is reset,
    // including a sticky error.
    discard();
    error_.clear();
    begun_ = false;
    pendingBytes_ = 0;
    end_ = 0;
    attributes_.clear();
    variables_.clear();
    file_ = std::make_unique<QSaveFile>(fileName);
    if (!file_->open(QIODevice::WriteOnly)) {
        const QString reason = file_->errorString();
        // With file_ empty, later declarations, records and commit all fail.
        file_.reset();
        return fail(QStringLiteral("cannot create %1: %2").arg(fileName, reason));
    }
    return kStatusOk;
}

void CdfStreamWriter::discard() {
    if (file_) {
        // cancelWriting makes QSaveFile drop its temporary file, so the target name is left
        // untouched.
        file_->cancelWriting();
        file_.reset();
    }
}

int CdfStreamWriter::addGlobalEntry(const QString& name, const QString& text) {
    AttributeDef* attr =
        declaring("global attribute") ? findOrAddAttribute(&attributes_, name, true) : nullptr;
    if (!attr)
        return fail(QStringLiteral("cannot add global attribute %1").arg(name));
    // The entry number is the current count of entries, so each call appends one more.
    cdf::write::setTextEntry(attr, int(attr->entries.size()), text);
    return kStatusOk;
}

int CdfStreamWriter::addGlobalEntry(const QString& name, int dataType,
                                    const std::vector<double>& values) {
    AttributeDef* attr =
        declaring("global attribute") ? findOrAddAttribute(&attributes_, name, true) : nullptr;
    if (!attr || !cdf::write::setNumberEntry(attr, int(attr->entries.size()), dataType, values))
        return fail(QStringLiteral("cannot add global attribute %1").arg(name));
    return kStatusOk;
}

int CdfStreamWriter::defineVariable(const QString& name, int dataType, const std::vector<int>& dims,
                                    bool recordVariance, int numElems) {
    if (!declaring("variable"))
        return kStatusFail;
    // Duplicate names are found here and reported by checkVariableDefinition, which also computes
    // recordBytes.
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
    v.recordBytes = recordBytes;
    variables_.push_back(std::move(v));
    // Variables are numbered in definition order, and that number is the index every later call
    // takes.
    return int(variables_.size()) - 1;
}

int CdfStreamWriter::addVariableEntry(int number, const QString& name, const QString& text) {
    AttributeDef* attr =
        declaring("variable attribute") ? findOrAddAttribute(&attributes_, name, false) : nullptr;
    if (!attr || !variable(number))
        return fail(QStringLiteral("cannot add variable attribute %1").arg(name));
    // For a variable attribute, the entry number is the variable's number.
    cdf::write::setTextEntry(attr, number, text);
    return kStatusOk;
}

int CdfStreamWriter::addVariableEntry(int number, const QString& name, int dataType,
                                      const std::vector<double>& values) {
    AttributeDef* attr =
        declaring("variable attribute") ? findOrAddAttribute(&attributes_, name, false) : nullptr;
    if (!attr || !variable(number) || !cdf::write::setNumberEntry(attr, number, dataType, values))
        return fail(QStringLiteral("cannot add variable attribute %1").arg(name));
    return kStatusOk;
}

int CdfStreamWriter::addVariableEntry(int number, const QString& name, int dataType,
                                      const std::vector<int64_t>& values) {
    AttributeDef* attr =
        declaring("variable attribute") ? findOrAddAttribute(&attributes_, name, false) : nullptr;
    // Only the 8-byte integer types are accepted, and the values are copied in host byte order,
    // like the records.
    if (!attr || !variable(number) || values.empty() || cdf::typeSize(dataType) != 8 ||
        !(dataType == cdf::kInt8 || dataType == cdf::kTimeTT2000))
        return fail(QStringLiteral("cannot add variable attribute %1").arg(name));
    std::vector<uint8_t> bytes(values.size() * sizeof(int64_t));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    cdf::write::setAttributeEntry(
        attr, AttributeEntry{number, dataType, int(values.size()), std::move(bytes)});
    return kStatusOk;
}

int CdfStreamWriter::setFixedRecord(int number, const void* data) {
    Variable* v = declaring("fixed record") ? variable(number) : nullptr;
    if (!v || v->recordVariance || !data)
        return fail(QStringLiteral("bad fixed record for variable %1").arg(number));
    const auto* p = static_cast<const uint8_t*>(data);
    // The record goes into pending with records set to 1, so it is written as the block 0–0 at the
    // first flush or at commit. pendingBytes_ is not raised here, which is why flushPending
    // subtracts with std::min. A second call replaces the first record.
    v->pending.assign(p, p + v->recordBytes);
    v->records = 1;
    return kStatusOk;
}

bool CdfStreamWriter::writeAt(int64_t offset, const std::vector<uint8_t>& bytes) {
    // Every write seeks first, so patches of earlier fields and appends at end_ can alternate
    // freely.
    if (!file_->seek(offset) || file_->write(reinterpret_cast<const char*>(bytes.data()),
                                             qint64(bytes.size())) != qint64(bytes.size())) {
        fail(QStringLiteral("cannot write %1: %2").arg(file_->fileName(), file_->errorString()));
        return false;
    }
    return true;
}

bool CdfStreamWriter::append(const std::vector<uint8_t>& bytes, int64_t* offset) {
    *offset = end_;
    if (!writeAt(*offset, bytes))
        return false;
    end_ += int64_t(bytes.size());
    return true;
}

int CdfStreamWriter::beginRecords() {
    if (!declaring("records"))
        return kStatusFail;
    begun_ = true;
    // The encoding field states the host's byte order, because records are stored exactly as the
    // caller passed them.
    const bool bigHost = std::endian::native == std::endian::big;
    bool hasTT2000 = false;
    for (const Variable& v : variables_)
        hasTT2000 = hasTT2000 || v.dataType == cdf::kTimeTT2000;

    RecordBytes out;
    out.i32(int32_t(0xCDF30001u));
    out.i32(0x0000FFFF);
    const std::size_t cdr = out.begin(cdf::kRecCDR);
    // Fields whose values are not known yet have their positions recorded. They are patched later,
    // inside this buffer by patch64 or in the file by writeAt.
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

    const std::size_t gdr = out.begin(cdf::kRecGDR);
    out.patch64(gdrField, int64_t(gdr));
    out.i64(0); // rVDR head
    const std::size_t zVdrHeadField = out.pos();
    out.i64(0);
    const std::size_t adrHeadField = out.pos();
    out.i64(0);
    // commit fills this end-of-file field with end_.
    eofField_ = int64_t(out.pos());
    out.i64(0);
    out.i32(0); // rVariables
    out.i32(int32_t(attributes_.size()));
    out.i32(-1); // rMaxRec
    out.i32(0);  // rNumDims
    out.i32(int32_t(variables_.size()));
    out.i64(0); // UIR head
    out.i32(0); // rfuC
    // Readers convert TT2000 values with the leap seconds known up to this date.
    out.i32(hasTT2000 ? cdf::leapSecondTableDate() : -1);
    out.i32(-1); // rfuE
    out.end(gdr);

    cdf::write::writeAttributeSection(&out, attributes_, adrHeadField);

    // Each zVDR links itself into the last recorded link field: first the GDR's zVDR head, then
    // each previous VDR's next field.
    std::size_t linkField = zVdrHeadField;
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        Variable& v = variables_[i];
        const std::size_t vdr = out.begin(cdf::kRecZVDR);
        out.patch64(linkField, int64_t(vdr));
        linkField = out.pos();
        out.i64(0);
        out.i32(v.dataType);
        // These positions are file offsets because this buffer is appended at offset 0; writeIndex
        // overwrites the fields at commit.
        v.maxRecField = out.pos();
        out.i32(-1); // last record, patched by commit()
        v.vxrHeadField = out.pos();
        out.i64(0);
        v.vxrTailField = out.pos();
        out.i64(0);
        out.i32((v.recordVariance ? 1 : 0) | 2); // pad value present
        out.i32(cdf::kSparseNone);
        out.i32(0);  // rfuB
        out.i32(-1); // rfuC
        out.i32(-1); // rfuF
        out.i32(v.numElems);
        out.i32(int32_t(i));
        out.i64(kNone); // no compression parameters
        out.i32(0);     // blocking factor
        out.text(v.name, kNameLength);
        out.i32(int32_t(v.dims.size()));
        for (int d : v.dims)
            out.i32(d);
        for (std::size_t d = 0; d < v.dims.size(); ++d)
            out.i32(-1); // every dimension varies
        const std::vector<uint8_t> pad = cdf::write::padValue(v.dataType, v.numElems);
        out.raw(pad.data(), pad.size());
        out.end(vdr);
    }
    int64_t at = 0;
    // at comes back as 0 here, since nothing has been written since create.
    return append(out.bytes, &at) ? kStatusOk : kStatusFail;
}

bool CdfStreamWriter::flushPending(Variable* v) {
    if (v->pending.empty())
        return true;
    RecordBytes vvr;
    const std::size_t head = vvr.begin(cdf::kRecVVR);
    vvr.raw(v->pending.data(), v->pending.size());
    vvr.end(head);
    Block block;
    // Example: pendingFirst 100 and records 150 give one VVR holding records 100–149.
    block.first = v->pendingFirst;
    block.last = v->records - 1;
    if (!append(vvr.bytes, &block.offset))
        return false;
    v->blocks.push_back(block);
    // std::min covers fixed records, whose bytes were never added to pendingBytes_.
    pendingBytes_ -= std::min(pendingBytes_, v->pending.size());
    v->pending.clear();
    // The next pending record starts right after this block.
    v->pendingFirst = v->records;
    return true;
}

int CdfStreamWriter::putRecord(int number, const void* data) {
    Variable* v = variable(number);
    if (!file_ || hasError() || !begun_)
        return fail(QStringLiteral("records before the CDF descriptors were written"));
    if (!v || !v->recordVariance || !data)
        return fail(QStringLiteral("bad record for variable %1").arg(number));
    // Record numbers go into the file as 32-bit fields, so the count stops below INT32_MAX.
    if (v->records >= INT32_MAX)
        return fail(QStringLiteral("too many records for variable %1").arg(v->name));
    const auto* p = static_cast<const uint8_t*>(data);
    v->pending.insert(v->pending.end(), p, p + v->recordBytes);
    ++v->records;
    pendingBytes_ += v->recordBytes;
    // Once 256 KiB are pending across all variables, every variable is flushed, which keeps memory
    // bounded and puts each variable's buffered records into one block.
    if (pendingBytes_ >= kFlushBytes) {
        for (Variable& each : variables_)
            if (!flushPending(&each))
                return kStatusFail;
    }
    return kStatusOk;
}

// One VXR with an entry per block, pointed at from the descriptor.
bool CdfStreamWriter::writeIndex(Variable* v) {
    if (v->blocks.empty())
        return true;
    // The blocks are listed as three arrays: first records, then last records, then offsets.
    const int n = int(v->blocks.size());
    RecordBytes vxr;
    const std::size_t head = vxr.begin(cdf::kRecVXR);
    vxr.i64(0); // next
    vxr.i32(n); // entries
    vxr.i32(n); // used
    for (const Block& b : v->blocks)
        vxr.i32(int32_t(b.first));
    for (const Block& b : v->blocks)
        vxr.i32(int32_t(b.last));
    for (const Block& b : v->blocks)
        vxr.i64(b.offset);
    vxr.end(head);
    int64_t at = 0;
    // The same VXR serves as both head and tail, and maxRec becomes records - 1. A variable with
    // no blocks keeps the -1 and the zero heads written by beginRecords.
    return append(vxr.bytes, &at) && writeAt(int64_t(v->vxrHeadField), bigEndian64(at)) &&
           writeAt(int64_t(v->vxrTailField), bigEndian64(at)) &&
           writeAt(int64_t(v->maxRecField), bigEndian32(int32_t(v->records - 1)));
}

int CdfStreamWriter::commit() {
    // Committing before beginRecords, or after any error, drops the file.
    if (!file_ || hasError() || !begun_) {
        discard();
        return fail(QStringLiteral("the CDF file was not completed"));
    }
    bool ok = true;
    for (Variable& v : variables_)
        ok = ok && flushPending(&v) && writeIndex(&v);
    ok = ok && writeAt(eofField_, bigEndian64(end_));
    if (!ok) {
        discard();
        return kStatusFail;
    }
    // QSaveFile::commit gives the file the target's name only now; if it fails, the error is kept
    // and file_ is dropped.
    if (!file_->commit()) {
        fail(QStringLiteral("cannot write %1: %2").arg(file_->fileName(), file_->errorString()));
        file_.reset();
        return kStatusFail;
    }
    file_.reset();
    return kStatusOk;
}
