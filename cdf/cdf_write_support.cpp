/*
 * Builds CDF records in memory: RecordBytes appends big-endian fields and later patches size and
 * offset fields whose values were unknown when they were written, while attribute definitions
 * collect their entries as host-order bytes. findOrAddAttribute and setAttributeEntry keep
 * attribute names and entry numbers unique, and writeAttributeSection turns the list into linked
 * ADR and AEDR records. checkVariableDefinition validates a variable and gives the size of one of
 * its records in bytes.
 */
#include "cdf/cdf_write_support.h"

#include "cdf/cdf_types.h"

#include <algorithm>
#include <cstring>

namespace cdf::write {

// Most significant byte first: i32(0x01020304) pushes 01 02 03 04.
void RecordBytes::i32(int32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        bytes.push_back(uint8_t(uint32_t(v) >> s));
}

void RecordBytes::i64(int64_t v) {
    for (int s = 56; s >= 0; s -= 8)
        bytes.push_back(uint8_t(uint64_t(v) >> s));
}

// Always exactly `length` bytes: a longer name is cut, and a shorter one is filled with zero
// bytes.
void RecordBytes::text(const QString& s, std::size_t length) {
    const QByteArray latin = s.toLatin1();
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(i < std::size_t(latin.size()) ? uint8_t(latin[qsizetype(i)]) : 0);
}

// Overwrites eight bytes already written at `at`, big-endian like i64; `at + 8` must not exceed
// pos().
void RecordBytes::patch64(std::size_t at, int64_t v) {
    for (int i = 0; i < 8; ++i)
        bytes[at + std::size_t(i)] = uint8_t(uint64_t(v) >> (56 - 8 * i));
}

// Writes a zero size (8 bytes) and the type (4 bytes), then returns the record's start so that
// end() can patch in a size covering both header and body.
std::size_t RecordBytes::begin(int type) {
    const std::size_t at = pos();
    i64(0);
    i32(type);
    return at;
}

namespace {

template <typename T> void append(std::vector<uint8_t>& out, T v) {
    const std::size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

} // namespace

// Each double goes through a C++ cast, so fractions are truncated toward zero. The switch is the
// same for every value, so an unsupported type such as EPOCH16 or CHAR returns false at the first
// value before anything is appended; an empty list returns true and appends nothing.
bool encodeNumbers(int dataType, const std::vector<double>& values, std::vector<uint8_t>* out) {
    for (double v : values) {
        switch (dataType) {
        case kInt1:
        case kByte:
            append<int8_t>(*out, int8_t(v));
            break;
        case kUInt1:
            append<uint8_t>(*out, uint8_t(v));
            break;
        case kInt2:
            append<int16_t>(*out, int16_t(v));
            break;
        case kUInt2:
            append<uint16_t>(*out, uint16_t(v));
            break;
        case kInt4:
            append<int32_t>(*out, int32_t(v));
            break;
        case kUInt4:
            append<uint32_t>(*out, uint32_t(v));
            break;
        case kInt8:
        case kTimeTT2000:
            append<int64_t>(*out, int64_t(v));
            break;
        case kReal4:
        case kFloat:
            append<float>(*out, float(v));
            break;
        case kReal8:
        case kDouble:
        case kEpoch:
            append<double>(*out, v);
            break;
        default:
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> encodeText(const QString& text) {
    const QByteArray latin = text.toLatin1();
    std::vector<uint8_t> bytes(latin.begin(), latin.end());
    // An empty text becomes a single space, since a CHAR entry needs at least one element.
    if (bytes.empty())
        bytes.push_back(' ');
    return bytes;
}

std::vector<uint8_t> padValue(int dataType, int numElems) {
    std::vector<uint8_t> pad;
    switch (dataType) {
    case kChar:
    case kUChar:
        pad.assign(std::size_t(numElems), uint8_t(' '));
        break;
    case kEpoch:
        encodeNumbers(dataType, {0.0}, &pad);
        break;
    case kEpoch16:
        pad.assign(16, 0);
        break;
    case kReal4:
    case kFloat:
    case kReal8:
    case kDouble:
        encodeNumbers(dataType, {-1.0e30}, &pad);
        break;
    case kUInt1:
        encodeNumbers(dataType, {254}, &pad);
        break;
    case kUInt2:
        encodeNumbers(dataType, {65534}, &pad);
        break;
    case kUInt4:
        encodeNumbers(dataType, {4294967294.0}, &pad);
        break;
    case kInt8:
    case kTimeTT2000:
        append<int64_t>(pad, -9223372036854775807LL);
        break;
    case kInt1:
    case kByte:
        append<int8_t>(pad, -127);
        break;
    case kInt2:
        append<int16_t>(pad, -32767);
        break;
    default:
        append<int32_t>(pad, -2147483647);
        break;
    }
    return pad;
}

AttributeDef* findOrAddAttribute(std::vector<AttributeDef>* attributes, const QString& name,
                                 bool global) {
    // An existing name is returned only when its scope matches; the same name with the other scope
    // gives nullptr and adds nothing.
    for (AttributeDef& a : *attributes)
        if (a.name == name)
            return a.global == global ? &a : nullptr;
    // A new name must have 1 to kNameLength characters to fit the ADR name field.
    if (name.isEmpty() || name.size() > int(kNameLength))
        return nullptr;
    attributes->push_back(AttributeDef{name, global, {}});
    // The pointer is into the vector, so a later push_back may move the element; use it before any
    // other attribute is added.
    return &attributes->back();
}

void setAttributeEntry(AttributeDef* attr, AttributeEntry entry) {
    for (AttributeEntry& e : attr->entries) {
        if (e.number == entry.number) {
            e = std::move(entry);
            return;
        }
    }
    attr->entries.push_back(std::move(entry));
}

void writeAttributeSection(RecordBytes* out, const std::vector<AttributeDef>& attributes,
                           std::size_t adrHeadField) {
    // Each record's link field is patched with the offset of the next record. The first ADR's
    // offset goes into the GDR field, each later one into the previous ADR's next field, and the
    // last keeps 0.
    std::size_t linkField = adrHeadField;
    for (std::size_t a = 0; a < attributes.size(); ++a) {
        const AttributeDef& attr = attributes[a];
        const std::size_t adr = out->begin(kRecADR);
        out->patch64(linkField, int64_t(adr));
        linkField = out->pos();
        out->i64(0); // next ADR
        const std::size_t grHeadField = out->pos();
        out->i64(0);
        out->i32(attr.global ? 1 : 2);
        out->i32(int32_t(a));
        int maxEntry = -1;
        for (const AttributeEntry& e : attr.entries)
            maxEntry = std::max(maxEntry, e.number);
        const int count = int(attr.entries.size());
        // Global attributes fill the gr count fields and leave the z fields at 0 and -1; variable
        // attributes do the reverse. maxEntry stays -1 when there are no entries.
        out->i32(attr.global ? count : 0);
        out->i32(attr.global ? maxEntry : -1);
        out->i32(0); // rfuA
        const std::size_t zHeadField = out->pos();
        out->i64(0);
        out->i32(attr.global ? 0 : count);
        out->i32(attr.global ? -1 : maxEntry);
        out->i32(-1); // rfuE
        out->text(attr.name, kNameLength);
        out->end(adr);
        // Sorting pointers chains the AEDRs in ascending entry number without reordering
        // `attr.entries`; entries set as 2 and then 0 are written as 0, 2.
        std::vector<const AttributeEntry*> sorted;
        for (const AttributeEntry& e : attr.entries)
            sorted.push_back(&e);
        std::sort(
            sorted.begin(), sorted.end(),
            [](const AttributeEntry* x, const AttributeEntry* y) { return x->number < y->number; });
        std::size_t entryLink = attr.global ? grHeadField : zHeadField;
        for (const AttributeEntry* e : sorted) {
            const std::size_t aedr = out->begin(attr.global ? kRecAgrEDR : kRecAzEDR);
            out->patch64(entryLink, int64_t(aedr));
            entryLink = out->pos();
            out->i64(0);
            out->i32(int32_t(a));
            out->i32(e->dataType);
            out->i32(e->number);
            out->i32(e->numElems);
            out->i32(1);  // strings
            out->i32(0);  // rfuB
            out->i32(0);  // rfuC
            out->i32(-1); // rfuD
            out->i32(-1); // rfuE
            out->raw(e->bytes.data(), e->bytes.size());
            out->end(aedr);
        }
    }
}

void setTextEntry(AttributeDef* attr, int number, const QString& text) {
    std::vector<uint8_t> bytes = encodeText(text);
    // numElems is the byte count, so "km" gives 2.
    const int n = int(bytes.size());
    setAttributeEntry(attr, AttributeEntry{number, cdf::kChar, n, std::move(bytes)});
}

bool setNumberEntry(AttributeDef* attr, int number, int dataType,
                    const std::vector<double>& values) {
    std::vector<uint8_t> bytes;
    if (values.empty() || !encodeNumbers(dataType, values, &bytes))
        return false;
    setAttributeEntry(attr, AttributeEntry{number, dataType, int(values.size()), std::move(bytes)});
    return true;
}

QString checkVariableDefinition(const QString& name, int dataType, const std::vector<int>& dims,
                                int numElems, bool nameTaken, std::size_t* recordBytes) {
    const std::size_t unit = cdf::typeSize(dataType);
    if (unit == 0 || name.isEmpty() || name.size() > int(kNameLength) || dims.size() > 10 ||
        numElems < 1 || (!cdf::isCharType(dataType) && numElems != 1))
        return QStringLiteral("bad definition of variable %1").arg(name);
    if (nameTaken)
        return QStringLiteral("variable %1 defined twice").arg(name);
    // One record is type size × elements × each extent; REAL8 with dims {3, 4} gives 8 × 1 × 3 × 4
    // = 96, and with no dims it is just 8. On any failure `*recordBytes` is left unchanged.
    std::size_t bytes = unit * std::size_t(numElems);
    for (int d : dims) {
        if (d < 1)
            return QStringLiteral("variable %1 has a bad extent").arg(name);
        bytes *= std::size_t(d);
    }
    *recordBytes = bytes;
    return QString();
}

} // namespace cdf::write
