#pragma once

// Pieces shared by the two CDF writers: big-endian internal records built in memory, attribute
// entries as stored values, the pad values of the CDF library, and the attribute section
// (ADRs with their entries) that both write after the global descriptor.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cdf::write {

inline constexpr int64_t kNone = -1; // offset field of a record that is absent
inline constexpr std::size_t kNameLength = 256;

// Big-endian fields of the internal records, with patching of fields written before the
// offsets they hold were known.
class RecordBytes {
public:
    std::size_t pos() const { return bytes.size(); }
    void i32(int32_t v);
    void i64(int64_t v);
    void raw(const uint8_t* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); }
    // A name field: Latin-1, padded with zero bytes.
    void text(const QString& s, std::size_t length);
    void patch64(std::size_t at, int64_t v);
    // Starts a record: its size is patched by end().
    std::size_t begin(int type);
    void end(std::size_t at) { patch64(at, int64_t(pos() - at)); }

    std::vector<uint8_t> bytes;
};

struct AttributeEntry {
    int number = 0; // global entry index, or the variable's number
    int dataType = 0;
    int numElems = 0;
    std::vector<uint8_t> bytes; // host byte order
};

struct AttributeDef {
    QString name;
    bool global = true;
    std::vector<AttributeEntry> entries;
};

// Numbers as stored values of the type, in host byte order; false for a type without numbers.
bool encodeNumbers(int dataType, const std::vector<double>& values, std::vector<uint8_t>* out);
// Characters of a CHAR entry: Latin-1, at least one (an entry may not be empty).
std::vector<uint8_t> encodeText(const QString& text);

// The pad value the CDF library gives records that were never written.
std::vector<uint8_t> padValue(int dataType, int numElems);

// The attribute named so, created on first use; nullptr for a bad name or one used with the
// other scope.
AttributeDef* findOrAddAttribute(std::vector<AttributeDef>* attributes, const QString& name,
                                 bool global);
// Sets the entry of that number, replacing an earlier one.
void setAttributeEntry(AttributeDef* attr, AttributeEntry entry);

// A CHAR entry holding the text, set on the attribute under that number.
void setTextEntry(AttributeDef* attr, int number, const QString& text);
// A numeric entry of the type, set on the attribute; false (nothing set) when the values are
// none or cannot be stored as that type.
bool setNumberEntry(AttributeDef* attr, int number, int dataType,
                    const std::vector<double>& values);

// Checks a variable's definition (type, name, extent count, element count, `nameTaken` when
// another variable has the name, then each extent) and gives the bytes of one of its records:
// an empty text when it is sound, else the reason.
QString checkVariableDefinition(const QString& name, int dataType, const std::vector<int>& dims,
                                int numElems, bool nameTaken, std::size_t* recordBytes);

// Appends the ADRs and their entries; `adrHeadField` is the GDR field that points at the first.
void writeAttributeSection(RecordBytes* out, const std::vector<AttributeDef>& attributes,
                           std::size_t adrHeadField);

} // namespace cdf::write
