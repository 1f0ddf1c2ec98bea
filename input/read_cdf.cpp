/*
 * ReadCdf serves the FormatReader interface from a parsed CDF file. open maps the file and watches
 * the mapping in case the file is cut short. readHeader collects the global texts and per-variable
 * texts into lists indexed by variable number, then resolves label variables and finds the file's
 * time span. readRecord moves a shared cursor, iCurrentDataRecord, which starts at -1. Each value
 * call reads one variable's bytes at that record into record_ and converts them, handing out times
 * as CDF_EPOCH milliseconds or ISO text. Calls must come in the order open, readHeader,
 * readRecord, then value reads.
 */
#include "input/read_cdf.h"

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_value.h"
#include "timeutil/time_utils.h"
#include "vocabulary/vocabulary.h"

#include <cmath>
#include <cstring>
#include <limits>

// The factory through which the rest of the program obtains this reader.
std::unique_ptr<FormatReader> makeCdfReader() {
    return std::make_unique<ReadCdf>();
}

namespace {

// Stands for an attribute that has no entry for the variable, so that case can be told apart from
// an entry whose text is empty.
const QString kNull = QStringLiteral("NULL");

// A time value as CDF_EPOCH milliseconds, the scale callers of the double form expect.
double timeAsEpoch(int dataType, const uint8_t* p) {
    // A CDF_EPOCH16 value is two doubles, seconds then picoseconds. memcpy is used because record
    // bytes need not be aligned for double.
    if (dataType == cdf::kEpoch16) {
        double s, ps;
        std::memcpy(&s, p, 8);
        std::memcpy(&ps, p + 8, 8);
        return cdf::epoch16ToEpoch(s, ps);
    }
    // A TT2000 value is one 8-byte signed integer.
    if (dataType == cdf::kTimeTT2000) {
        int64_t tt;
        std::memcpy(&tt, p, 8);
        return cdf::tt2000ToEpoch(tt);
    }
    // CDF_EPOCH and every non-time type go through the generic numeric conversion. A CDF_EPOCH
    // value is already in milliseconds.
    return cdf::valueAsDouble(dataType, p);
}

// The time of an ISO text ("YYYY-MM-DDThh:mm:ss[.f][Z]") in the archive's form with milliseconds,
// or an empty text when it is no archive time.
QString isoTextTime(QStringView text) {
    // Surrounding blanks are trimmed before parsing. Text that qTimeToDec cannot read gives
    // kBadDayNumber and therefore an empty result.
    const double day = qTimeToDec(text.trimmed());
    if (day == kBadDayNumber)
        return {};
    // Day numbers count 2000-01-01 as 1.0; qTimeToDec has rounded them to the millisecond.
    const double epoch =
        cdf::computeEpoch(2000, 1, 1, 0, 0, 0, 0) + std::round((day - 1.0) * 86400000.0);
    // For example, "2000-01-02T00:00:00Z" gives day 2.0, which is exactly 86400000 ms past the
    // epoch of 2000-01-01.
    return cdf::epochToIso(epoch);
}

// The two times of a FILE_TIME_SPAN entry: a pair of CDF_EPOCH, CDF_EPOCH16 or CDF_TIME_TT2000
// values, or the text "t1/t2". False for anything else, and for fill or pad values (negative
// epochs, the most negative TT2000 numbers), which name no time.
bool spanTimes(const cdf::Entry& e, QString* begin, QString* end) {
    const uint8_t* p = e.bytes.data();
    switch (e.dataType) {
    // Two CDF_EPOCH doubles need 16 bytes. NaN, infinities, zero and negative values are all
    // refused.
    case cdf::kEpoch: {
        if (e.bytes.size() < 16)
            return false;
        double t[2];
        std::memcpy(t, p, 16);
        for (double v : t)
            if (!std::isfinite(v) || v <= 0.0)
                return false;
        *begin = cdf::epochToIso(t[0]);
        *end = cdf::epochToIso(t[1]);
        return true;
    }
    case cdf::kEpoch16: {
        if (e.bytes.size() < 32)
            return false;
        double t[4];
        std::memcpy(t, p, 32);
        // k steps over the (seconds, picoseconds) pairs at 0 and 2. The picoseconds must lie in
        // [0, 1e12), which is less than one second.
        for (int k = 0; k < 4; k += 2)
            if (!std::isfinite(t[k]) || t[k] <= 0.0 || !(t[k + 1] >= 0.0 && t[k + 1] < 1.0e12))
                return false;
        *begin = cdf::epoch16ToIso(t[0], t[1]);
        *end = cdf::epoch16ToIso(t[2], t[3]);
        return true;
    }
    case cdf::kTimeTT2000: {
        if (e.bytes.size() < 16)
            return false;
        int64_t t[2];
        std::memcpy(t, p, 16);
        // Both the most negative int64 value and the one just above it are refused.
        for (int64_t v : t)
            if (v <= std::numeric_limits<int64_t>::min() + 1)
                return false;
        *begin = cdf::tt2000ToIso(t[0]);
        *end = cdf::tt2000ToIso(t[1]);
        return true;
    }
    // The text must hold exactly one slash. "2001-01-01T00:00:00Z/2001-01-02T00:00:00Z" splits
    // into two halves, and both halves must parse as times.
    case cdf::kChar:
    case cdf::kUChar: {
        const QString text = e.text();
        const qsizetype slash = text.indexOf(QLatin1Char('/'));
        if (slash < 0 || text.indexOf(QLatin1Char('/'), slash + 1) >= 0)
            return false;
        *begin = isoTextTime(QStringView(text).left(slash));
        *end = isoTextTime(QStringView(text).mid(slash + 1));
        return !begin->isEmpty() && !end->isEmpty();
    }
    default:
        return false;
    }
}

// Clamps to the range of integer types. A NaN fails the first test and gives the minimum. For
// example, 40000.0 as int16_t gives 32767 and NaN gives -32768. float and double are a plain cast.
template <typename T> T narrow(double v) {
    if constexpr (std::is_integral_v<T>) {
        if (!(v >= double(std::numeric_limits<T>::min())))
            return std::numeric_limits<T>::min();
        if (!(v <= double(std::numeric_limits<T>::max())))
            return std::numeric_limits<T>::max();
    }
    return static_cast<T>(v);
}

} // namespace

// The old watch is released and the old reason cleared before anything else, so nothing from an
// earlier file survives a failed open. When the open fails, no mapping is watched.
int ReadCdf::open(const QString& fileName) {
    guard_.release();
    problem_.clear();
    if (file_.open(fileName) != kStatusOk)
        return kStatusFail;
    // Another program may cut the file short while it is read: a bus error in the mapping then
    // ends the reading with a reason instead of the process.
    guard_.watch(reinterpret_cast<const char*>(file_.mappedData()), file_.mappedSize());
    return kStatusOk;
}

// Watching stops before the mapping is removed, as the guard requires.
void ReadCdf::close() {
    guard_.release();
    file_.close();
}

// Once the guard reports a fault, this records the reason in problem_. The mark stays set until
// the next watch or release, so every later check fails too.
bool ReadCdf::cutShort() {
    if (!guard_.faulted())
        return false;
    problem_ = QStringLiteral("the file was cut short while it was being read");
    return true;
}

// Null for an index outside either the header's variable count or the file's own variable list.
const cdf::Variable* ReadCdf::variable(int index) const {
    if (index < 0 || index >= numVariables || std::size_t(index) >= file_.zVariables().size())
        return nullptr;
    return &file_.zVariables()[std::size_t(index)];
}

// found lets callers tell an absent entry apart from an entry whose text is empty.
QString ReadCdf::entryText(const QString& attribute, int varNumber, bool* found) const {
    const cdf::Attribute* attr = file_.findAttribute(attribute);
    const cdf::Entry* entry = attr ? attr->zEntry(varNumber) : nullptr;
    *found = entry != nullptr;
    return entry ? entry->text() : QString();
}

// The first spelling is tried, then the second; an empty name is skipped. The first attribute with
// a global entry 0 wins, even when its text is empty.
QString ReadCdf::globalText(const QString& name, const QString& otherName) const {
    for (const QString& n : {name, otherName}) {
        if (n.isEmpty())
            continue;
        const cdf::Attribute* attr = file_.findAttribute(n);
        const cdf::Entry* entry = attr ? attr->globalEntry(0) : nullptr;
        if (entry)
            return entry->text();
    }
    return {};
}

// The reader's type code and fill text of a variable: from the data type of its FILLVAL entry,
// or, without one, from the variable's own data type and pad value. -100 for a FILLVAL of a type
// the readers have no code for.
int ReadCdf::describeFill(int index, int* typeCode, QString* fillText) const {
    // The variable's FILLVAL entry is preferred; without one, its pad value is used. haveValue
    // needs at least one whole value, so a 2-byte FILLVAL of type INT4 gives an empty fill text.
    // The bytes > 0 test also rejects types whose size is zero.
    const cdf::Variable& var = *variable(index);
    const cdf::Attribute* attr = file_.findAttribute(QStringLiteral("FILLVAL"));
    const cdf::Entry* entry = attr ? attr->zEntry(var.number) : nullptr;
    const int dataType = entry ? entry->dataType : var.dataType;
    const uint8_t* value = entry ? entry->bytes.data() : var.pad.data();
    const std::size_t bytes = entry ? entry->bytes.size() : var.pad.size();
    const bool haveValue = bytes >= cdf::typeSize(dataType) && bytes > 0;
    switch (dataType) {
    // Character fills are taken whole: the entry's text, or the pad bytes read as Latin-1.
    case cdf::kChar:
    case cdf::kUChar:
        *typeCode = kTypeText;
        *fillText =
            entry ? entry->text()
                  : QString::fromLatin1(reinterpret_cast<const char*>(value), qsizetype(bytes));
        return kStatusOk;
    case cdf::kInt2:
        *typeCode = kTypeInt16;
        break;
    case cdf::kInt4:
        *typeCode = kTypeInt;
        break;
    case cdf::kReal4:
    case cdf::kFloat:
        *typeCode = kTypeFloat;
        break;
    case cdf::kReal8:
    case cdf::kDouble:
    case cdf::kEpoch:
        *typeCode = kTypeDouble;
        break;
    // The fill of a time variable is converted to epoch milliseconds, so it compares directly with
    // the values readValues hands out.
    case cdf::kEpoch16:
    case cdf::kTimeTT2000:
        // Time variables of any CDF time type: their values are handed out as CDF_EPOCH.
        *typeCode = kTypeDouble;
        *fillText = haveValue ? cdf::shortestText(timeAsEpoch(dataType, value)) : QString();
        return kStatusOk;
    case cdf::kUInt1:
        *typeCode = kTypeUByte;
        break;
    // The other integers: those that fit an int read as int, the wider ones as double.
    case cdf::kInt1:
    case cdf::kByte:
    case cdf::kUInt2:
        *typeCode = kTypeInt;
        break;
    case cdf::kUInt4:
    case cdf::kInt8:
        *typeCode = kTypeDouble;
        break;
    // A type with no reader code gives code -1 and text "-1", and readHeader then fails.
    default:
        *typeCode = -1;
        *fillText = QStringLiteral("-1");
        return kStatusFail;
    }
    *fillText = haveValue ? cdf::valueText(dataType, value) : QString();
    return kStatusOk;
}

// Every list is emptied first, so a second or failed call keeps no entries from an earlier header.
// A cursor of -1 means no record has been read yet.
int ReadCdf::readHeader() {
    varGlobalData = globalMetaData{};
    variableNames.clear();
    iSizes.clear();
    variableTypes.clear();
    variableFills.clear();
    variableUnits.clear();
    variableProperty.clear();
    variableParameterType.clear();
    variableDimension.clear();
    timeFileBegin.clear();
    timeFileEnd.clear();
    timeVariable_ = -1;
    iCurrentDataRecord = -1;
    if (!file_.isOpen())
        return kStatusFail;
    const auto& vars = file_.zVariables();
    // More variables than kMaxVariables refuse the whole header.
    if (vars.size() > std::size_t(kMaxVariables))
        return kStatusFail;
    numVariables = int(vars.size());
    // The records of the file are those of its record-varying variables: a variable without
    // record variance holds one record that stands for every record, not a record of its own.
    maxRecordsZ = -1;
    // The result is the highest last-record index among record-varying variables, capped to int.
    // For example, maxRec values of 9 and 19 give 19, so readRecord steps through records 0 to 19.
    // With no record-varying variable it stays -1, and readRecord never succeeds.
    for (const cdf::Variable& v : vars)
        if (v.recordVariance)
            maxRecordsZ = std::max(maxRecordsZ, int(std::min<int64_t>(v.maxRec, INT32_MAX)));

    // Each global text is looked up under two spellings.
    qDATASET_ID = globalText(QStringLiteral("DATASET_ID"), QStringLiteral("Dataset_ID"));
    qDATASET_TITLE = globalText(QStringLiteral("DATASET_TITLE"), QStringLiteral("Dataset_title"));
    qLOGICAL_SOURCE = globalText(QStringLiteral("Logical_source"), QString());
    varGlobalData.DATASET_ID = qDATASET_ID;
    varGlobalData.DATASET_TITLE = qDATASET_TITLE;
    varGlobalData.LOGICAL_SOURCE = qLOGICAL_SOURCE;
    varGlobalData.EXPERIMENT =
        globalText(QStringLiteral("EXPERIMENT"), QStringLiteral("Experiment"));
    varGlobalData.OBSERVATORY = globalText(QStringLiteral("OBSERVATORY"), QString());

    for (int i = 0; i < numVariables; ++i) {
        const cdf::Variable& var = vars[std::size_t(i)];
        variableMetaData& meta = varMetaData[std::size_t(i)];
        meta = variableMetaData{};
        bool found = false;
        // Gives "NULL" when the attribute has no entry for this variable.
        auto text = [&](const char* name) {
            const QString value = entryText(QString::fromLatin1(name), var.number, &found);
            return found ? value : kNull;
        };
        meta.ENTITY = text("ENTITY");
        meta.UNITS = text("UNITS");
        variableUnits << meta.UNITS;
        meta.PARAMETER_TYPE = text("PARAMETER_TYPE");
        variableParameterType << meta.PARAMETER_TYPE;
        meta.FIELDNAME = text("FIELDNAM");
        meta.LABLAXIS = text("LABLAXIS");
        meta.SCALETYP = text("SCALETYP");
        meta.VALUE_TYPE = text("VALUE_TYPE");
        meta.VAR_TYPE = text("VAR_TYPE");
        meta.DEPEND_0 = text("DEPEND_0");
        meta.DEPEND_1 = text("DEPEND_1");
        meta.DEPEND_2 = text("DEPEND_2");
        meta.DEPEND_3 = text("DEPEND_3");
        meta.LABEL_1 = text("LABEL_1");
        meta.LABEL_2 = text("LABEL_2");
        meta.REPRESENTATION_1 = text("REPRESENTATION_1");
        meta.DISPLAYTYPE = text("DISPLAYTYPE");
        // For CDF, SIZES is whatever text the attribute holds; the extents read later come from
        // the variable's dimensions instead.
        meta.SIZES = text("SIZES");

        // Scale limits and deltas: characters, or CDF_FLOAT numbers; other types give nothing.
        auto limits = [&](const char* name, bool allValues) {
            const cdf::Attribute* attr = file_.findAttribute(QString::fromLatin1(name));
            const cdf::Entry* e = attr ? attr->zEntry(var.number) : nullptr;
            if (!e)
                return kNull;
            if (e->dataType == cdf::kChar)
                return e->text();
            if (e->dataType != cdf::kFloat && e->dataType != cdf::kReal4)
                return QString();
            QStringList parts;
            // SCALEMIN and SCALEMAX keep at most the first value. The deltas keep every value
            // joined by ",", so float entries 0.5 and 1.5 give "0.5,1.5". Of the character types,
            // only CDF_CHAR gives its text.
            for (int k = 0; k < (allValues ? e->valueCount() : std::min(1, e->valueCount())); ++k)
                parts << cdf::shortestText(float(e->number(k)));
            return parts.join(QLatin1Char(','));
        };
        meta.SCALEMIN = limits("SCALEMIN", false);
        meta.SCALEMAX = limits("SCALEMAX", false);
        meta.DELTA_PLUS = limits("DELTA_PLUS", true);
        meta.DELTA_MINUS = limits("DELTA_MINUS", true);

        int typeCode = -1;
        QString fill;
        // The type and fill are appended to the lists before the status is checked. On failure the
        // header stops at this variable.
        const int fillStatus = describeFill(i, &typeCode, &fill);
        variableTypes << QString::number(typeCode);
        variableFills << fill;
        meta.FILLVAL = fill;
        if (fillStatus != kStatusOk)
            return kStatusFail;

        meta.PROPERTY = text("PROPERTY");
        variableProperty << meta.PROPERTY;

        meta.NAME = var.name;
        variableNames << var.name;
        // A scalar reads like a CEF variable without SIZES: one dimension of extent 1.
        QStringList extents;
        // Dimensions {3, 4} give the sizes "3,4" and a dimension count of 2. A scalar gives "1"
        // and a count of 1.
        for (int d : var.dims)
            extents << QString::number(d);
        if (extents.isEmpty())
            extents << QStringLiteral("1");
        variableDimension << QString::number(extents.size());
        iSizes << extents.join(QLatin1Char(','));
    }
    // resolveLabels runs only once every name is known, because it looks variables up by name.
    // findFileTimes moves the cursor, so the cursor is reset to -1 afterwards.
    resolveLabels();
    findFileTimes();
    iCurrentDataRecord = -1;
    return kStatusOk;
}

// LABEL_1, LABEL_2 and REPRESENTATION_1 may name a character variable that holds the labels:
// they are replaced by its strings joined by ",".
void ReadCdf::resolveLabels() {
    const auto& vars = file_.zVariables();
    for (int i = 0; i < numVariables; ++i) {
        variableMetaData& meta = varMetaData[std::size_t(i)];
        for (QString* label : {&meta.LABEL_1, &meta.LABEL_2, &meta.REPRESENTATION_1}) {
            // A label that names no character variable, including "NULL", is left as it is.
            const int j = getVariableNumber(*label);
            if (j < 0 || !cdf::isCharType(vars[std::size_t(j)].dataType))
                continue;
            const cdf::Variable& lv = vars[std::size_t(j)];
            // Only record 0 of the label variable is read. Each value is a fixed-width string with
            // trailing NULs removed, so width-4 values "Bx\0\0" and "By\0\0" give "Bx,By". A
            // failed read leaves the label unchanged.
            std::vector<uint8_t> rec(lv.recordBytes());
            if (file_.readRecord(lv, 0, rec.data(), rec.size()) != kStatusOk)
                continue;
            QStringList parts;
            for (int64_t k = 0; k < lv.valuesPerRecord(); ++k) {
                const char* p =
                    reinterpret_cast<const char*>(rec.data()) + k * int64_t(lv.valueBytes());
                qsizetype n = qsizetype(lv.valueBytes());
                while (n > 0 && p[n - 1] == '\0')
                    --n;
                parts << QString::fromLatin1(p, n);
            }
            *label = parts.join(QLatin1Char(','));
        }
    }
}

// The file's span from its FILE_TIME_SPAN global attribute (archive files carry one: start of the
// first record's interval to end of the last, as the CEF header's entry), when its first entry
// holds two times in order.
bool ReadCdf::readFileTimeSpan() {
    // The name is matched regardless of letter case. Only the first global attribute with that
    // name is considered, and the function returns after it either way.
    for (const cdf::Attribute& attr : file_.attributes()) {
        if (!attr.global ||
            attr.name.compare(QLatin1String("FILE_TIME_SPAN"), Qt::CaseInsensitive) != 0)
            continue;
        const cdf::Entry* first = nullptr;
        int firstNumber = INT32_MAX;
        // The entry with the smallest number is taken, whatever order rEntries yields its entries
        // in.
        for (const auto& [number, entry] : attr.rEntries)
            if (number < firstNumber) {
                firstNumber = number;
                first = &entry;
            }
        QString begin, end;
        // Both texts share one ISO layout, so comparing them as strings compares them in time. An
        // end before the begin refuses the span.
        if (!first || !spanTimes(*first, &begin, &end) || end < begin)
            return false;
        timeFileBegin = begin;
        timeFileEnd = end;
        return true;
    }
    return false;
}

// The record time is the variable named time_tags__... (CAA) or Epoch__..., else the first
// variable of a CDF time type. Without a FILE_TIME_SPAN attribute the file's span runs from the
// first to the last record time.
void ReadCdf::findFileTimes() {
    const auto& vars = file_.zVariables();
    // The first variable with a matching name wins, because the loop stops as soon as
    // timeVariable_ is set.
    for (int i = 0; i < numVariables && timeVariable_ < 0; ++i) {
        const QString& name = vars[std::size_t(i)].name;
        if (name.startsWith(QLatin1String("time_tags__"), Qt::CaseInsensitive) ||
            name.startsWith(QLatin1String("Epoch__"), Qt::CaseInsensitive))
            timeVariable_ = i;
    }
    // Without a matching name, the first variable of any CDF time type is used.
    for (int i = 0; i < numVariables && timeVariable_ < 0; ++i)
        if (cdf::isTimeType(vars[std::size_t(i)].dataType))
            timeVariable_ = i;
    // A usable FILE_TIME_SPAN wins. Without one and without a time variable, the span stays empty.
    if (readFileTimeSpan() || timeVariable_ < 0)
        return;
    const cdf::Variable& tv = vars[std::size_t(timeVariable_)];
    if (tv.maxRec < 0)
        return;
    // The cursor is set to the first record and then to the last in order to read both ends. A
    // variable without record variance uses record 0 for both. A time variable with no records
    // leaves the span empty.
    iCurrentDataRecord = 0;
    getEpochValue(timeVariable_, &timeFileBegin);
    iCurrentDataRecord = int(std::min<int64_t>(tv.recordVariance ? tv.maxRec : 0, INT32_MAX));
    getEpochValue(timeVariable_, &timeFileEnd);
}

// Each of these getters gives an empty text for an index outside its list.
QString ReadCdf::getVariableName(int index) const {
    return index >= 0 && index < variableNames.size() ? variableNames[index] : QString();
}

QString ReadCdf::getVariableUnits(int index) const {
    return index >= 0 && index < variableUnits.size() ? variableUnits[index] : QString();
}

QString ReadCdf::getVariableProperty(int index) const {
    return index >= 0 && index < variableProperty.size() ? variableProperty[index] : QString();
}

// An index out of range gives "NULL", the same text as a missing attribute.
QString ReadCdf::getPARAMETER_TYPE(int index) const {
    return index >= 0 && index < variableParameterType.size() ? variableParameterType[index]
                                                              : kNull;
}

int ReadCdf::getVariableDimension(int index) const {
    return index >= 0 && index < variableDimension.size() ? variableDimension[index].toInt()
                                                          : kStatusFail;
}

// A single extent is returned whatever inIndex is: "5" gives 5. For "3,4", inIndex 1 gives 4 and
// inIndex 2 gives -1.
int ReadCdf::getVariableSize(int index, int inIndex) const {
    if (index < 0 || index >= iSizes.size())
        return -1;
    const QString& sizes = iSizes[index];
    if (!sizes.contains(QLatin1Char(',')))
        return sizes.toInt();
    const QStringList pieces = sizes.split(QLatin1Char(','));
    return inIndex >= 0 && inIndex < pieces.size() ? pieces[inIndex].toInt() : -1;
}

int ReadCdf::getVariableType(int index) const {
    return index >= 0 && index < variableTypes.size() ? variableTypes[index].toInt() : kStatusFail;
}

// The fill text is parsed as a number; an empty or unreadable text gives 0.0.
double ReadCdf::getVariableFill(int index) const {
    return index >= 0 && index < variableFills.size() ? variableFills[index].toDouble() : -100.0;
}

// The search runs from the last variable, so a duplicated name resolves to the later variable.
int ReadCdf::getVariableNumber(const QString& name) const {
    for (int i = numVariables - 1; i >= 0; --i)
        if (varMetaData[std::size_t(i)].NAME == name)
            return i;
    return kStatusFail;
}

// Names other than these four, LOGICAL_SOURCE among them, give an empty text.
QString ReadCdf::getGlobalAttr(const QString& name) const {
    if (name == QLatin1String("OBSERVATORY"))
        return varGlobalData.OBSERVATORY;
    if (name == QLatin1String("EXPERIMENT"))
        return varGlobalData.EXPERIMENT;
    if (name == QLatin1String("DATASET_ID"))
        return varGlobalData.DATASET_ID;
    if (name == QLatin1String("DATASET_TITLE"))
        return varGlobalData.DATASET_TITLE;
    return {};
}

QString ReadCdf::getVariableAttr(int index, const QString& name) const {
    if (index < 0 || index >= numVariables)
        return {};
    const variableMetaData& m = varMetaData[std::size_t(index)];
    // SIZES is accepted here because the CDF description takes it from an attribute.
    return variableMetaDataField(m, name, true);
}

// A character variable counts as one value, because its whole record is read as one string.
int ReadCdf::getValueCount(int index) const {
    const cdf::Variable* var = variable(index);
    if (!var)
        return 0;
    return cdf::isCharType(var->dataType) ? 1 : int(var->valuesPerRecord());
}

// The argument is not used. The first call moves the cursor from -1 to record 0. With maxRecordsZ
// at 2, three calls succeed and the fourth fails. A detected cut also fails.
int ReadCdf::readRecord(bool) {
    if (iCurrentDataRecord >= maxRecordsZ || cutShort())
        return kStatusFail;
    ++iCurrentDataRecord;
    return kStatusOk;
}

// Reads one variable's bytes at the cursor into record_, which every value call shares and
// overwrites. Fails before the first readRecord.
int ReadCdf::readCurrentRecord(int index) {
    const cdf::Variable* var = variable(index);
    if (!var || iCurrentDataRecord < 0)
        return kStatusFail;
    record_.resize(var->recordBytes());
    const int status = file_.readRecord(*var, iCurrentDataRecord, record_.data(), record_.size());
    // Past a cut the mapping reads as zeros: such values are not the file's.
    return status == kStatusOk && !cutShort() ? kStatusOk : kStatusFail;
}

// Writes valuesPerRecord values, so the caller's buffer must be sized with getValueCount.
// Character variables are refused.
template <typename T> int ReadCdf::readValues(int index, T* value) {
    if (!value || readCurrentRecord(index) != kStatusOk)
        return kStatusFail;
    const cdf::Variable& var = *variable(index);
    if (cdf::isCharType(var.dataType))
        return kStatusFail;
    const std::size_t unit = var.valueBytes();
    const bool time = cdf::isTimeType(var.dataType);
    for (int64_t k = 0; k < var.valuesPerRecord(); ++k) {
        const uint8_t* p = record_.data() + std::size_t(k) * unit;
        // Float data read into a float buffer is copied bit for bit. Everything else passes
        // through double and is clamped by narrow.
        if constexpr (std::is_same_v<T, float>) {
            if (var.dataType == cdf::kReal4 || var.dataType == cdf::kFloat) {
                std::memcpy(&value[k], p, sizeof(float));
                continue;
            }
        }
        const double v = time ? timeAsEpoch(var.dataType, p) : cdf::valueAsDouble(var.dataType, p);
        value[k] = narrow<T>(v);
    }
    return kStatusOk;
}

int ReadCdf::getDataValue(int index, int16_t* value) {
    return readValues(index, value);
}
int ReadCdf::getDataValue(int index, int* value) {
    return readValues(index, value);
}
int ReadCdf::getDataValue(int index, float* value) {
    return readValues(index, value);
}
int ReadCdf::getDataValue(int index, double* value) {
    return readValues(index, value);
}

// Time variables become ISO text through getEpochValue, which reads the record again. Other
// numeric variables give the text of their first value only.
int ReadCdf::getDataValue(int index, QString* value) {
    if (!value || readCurrentRecord(index) != kStatusOk)
        return kStatusFail;
    const cdf::Variable& var = *variable(index);
    if (cdf::isTimeType(var.dataType))
        return getEpochValue(index, value);
    if (!cdf::isCharType(var.dataType)) {
        *value = cdf::valueText(var.dataType, record_.data());
        return kStatusOk;
    }
    // Character records need not end in a NUL: never read past the record.
    const char* p = reinterpret_cast<const char*>(record_.data());
    // The string ends at the first NUL or at the end of the record, whichever comes first.
    const std::size_t n = strnlen(p, record_.size());
    *value = QString::fromLatin1(p, qsizetype(n));
    return kStatusOk;
}

// CDF_REAL8 and CDF_DOUBLE records are read as CDF_EPOCH milliseconds as well.
int ReadCdf::getEpochValue(int index, QString* value) {
    if (!value || readCurrentRecord(index) != kStatusOk)
        return kStatusFail;
    const cdf::Variable& var = *variable(index);
    const uint8_t* p = record_.data();
    double s, ps;
    int64_t tt;
    switch (var.dataType) {
    case cdf::kEpoch:
    case cdf::kReal8:
    case cdf::kDouble:
        std::memcpy(&s, p, 8);
        *value = cdf::epochToIso(s);
        return kStatusOk;
    case cdf::kEpoch16:
        std::memcpy(&s, p, 8);
        std::memcpy(&ps, p + 8, 8);
        *value = cdf::epoch16ToIso(s, ps);
        return kStatusOk;
    case cdf::kTimeTT2000:
        std::memcpy(&tt, p, 8);
        *value = cdf::tt2000ToIso(tt);
        return kStatusOk;
    default:
        return kStatusFail;
    }
}

// A delta text without "," but with "_" names another variable, whose current record is read
// instead. Otherwise the numbers are split by "," and missing pieces repeat the first. With a size
// of 3, "0.5" gives 0.5,0.5,0.5 and "0.5,1" gives 0.5,1,0.5. "NULL" gives zeros.
int ReadCdf::getDataValueDelta(int index, int which, float* value) {
    if (index < 0 || index >= numVariables || !value)
        return kStatusFail;
    QString delta;
    if (which == 1)
        delta = varMetaData[std::size_t(index)].DELTA_PLUS;
    else if (which == -1)
        delta = varMetaData[std::size_t(index)].DELTA_MINUS;
    else
        return kStatusFail;
    const int size = getVariableSize(index, 0);
    if (!delta.contains(QLatin1Char(',')) && delta.contains(QLatin1Char('_'))) {
        const int other = getVariableNumber(delta);
        return other < 0 ? kStatusFail : getDataValue(other, value);
    }
    const QStringList pieces = delta.split(QLatin1Char(','));
    for (int k = 0; k < size; ++k)
        value[k] = (k < pieces.size() ? pieces[k] : pieces[0]).toFloat();
    return kStatusOk;
}
