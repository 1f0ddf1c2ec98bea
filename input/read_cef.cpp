/*
 * Maps a CEF file, parses its header once into header_, and sets up the record scanner that
 * readRecord later drives. Every other method here answers metadata questions from that parsed
 * header. open must come before readHeader, and readHeader succeeds at most once per open. close
 * resets the mapping, scanner, header and problem text so the object can be opened again. Bad
 * indexes answer "NULL", 0, -1 or the non-numeric fill instead of failing, and so does any
 * variable question asked before the header is read, since no variables exist yet.
 */
#include "input/read_cef.h"

#include "input/cef_header_line.h"
#include "input/cef_header_parser.h"
#include "input/cef_number_parse.h"
#include "vocabulary/status_codes.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// What getVariableFill answers for a variable whose FILLVAL is no number (a time, a text).
constexpr double kNoNumericFill = -3.4e38;

// Empty metadata texts come back as "NULL", the same answer an invalid index gets, so callers test
// for one marker of absence.
QString orNull(const QString& text) {
    return text.isEmpty() ? QStringLiteral("NULL") : text;
}
} // namespace

std::unique_ptr<FormatReader> makeCefReader() {
    return std::make_unique<ReadCef>();
}

// close() comes first so a reopen drops the previous mapping, scanner and header. On failure
// problem_ holds the mapped file's open error and fileName_ keeps its earlier value.
int ReadCef::open(const QString& fileName) {
    close();
    if (file_.open(fileName) != kStatusOk) {
        problem_ = file_.openError();
        return kStatusFail;
    }
    fileName_ = fileName;
    return kStatusOk;
}

void ReadCef::close() {
    file_.close();
    record_.values.clear();
    record_.base = nullptr;
    // The scanner's old pointers refer to the mapping just closed, so it is pointed at nothing.
    scanner_.reset(nullptr, 0, 0, {}, {}, 0);
    header_ = CefHeader();
    headerRead_ = false;
    dontUpdate_ = -1;
    problem_.clear();
}

int ReadCef::readHeader() {
    // Fails when no file is open and on any second call, so header_ is parsed only once per open.
    if (!file_.isOpen() || headerRead_)
        return kStatusFail;
    CefHeaderParser parser(header_);
    const QString folder = QFileInfo(fileName_).absolutePath();
    // The parser returns the byte offset where the data records begin; the scanner and the size
    // check both start from it.
    const std::size_t dataStart = parser.parse(file_.data(), file_.size(), folder);
    // A record keeps at most twice the values the header asks for (and a little more), so a
    // record whose marker is missing cannot grow without bound.
    int64_t perRecord = 0;
    // Variables whose data sits in the header take no room in records. For example, record
    // variables of 1 and 3 values give perRecord 4 and a cap of 4 * 2 + 1024 = 1032 values.
    for (const CefVariable& v : header_.variables)
        if (!v.dataInHeader)
            perRecord += v.valueCount;
    const std::size_t maxValues = static_cast<std::size_t>(perRecord) * 2 + 1024;
    scanner_.reset(file_.data(), file_.size(), dataStart, header_.endOfRecordMarker,
                   header_.dataUntil, maxValues);
    headerRead_ = true;
    // headerRead_ is already true here, so a failed check still leaves the parsed metadata
    // available to the accessors.
    if (file_.cutShort()) {
        problem_ = QStringLiteral("the file was cut short while its header was read");
        return kStatusFail;
    }
    // A missing include is only a warning (archive files often include headers the user does
    // not have), but an include cycle or nesting beyond any sensible depth is a broken header.
    if (!header_.includeProblems.isEmpty()) {
        problem_ = header_.includeProblems.join(QStringLiteral("; "));
        return kStatusFail;
    }
    // Runs last, so this problem appears only when the file is whole and its includes are fine.
    problem_ = sizesBeyondData(dataStart, perRecord);
    return problem_.isEmpty() ? kStatusOk : kStatusFail;
}

// Every value of a record takes at least one character and one separator, so a data section of
// B bytes holds no record of more than (B + 1) / 2 values. Sizes beyond that cannot describe this
// file's records (a header without any record is left alone: nothing will be read).
QString ReadCef::sizesBeyondData(std::size_t dataStart, int64_t perRecord) const {
    // When the header runs to the end of the file, dataBytes is 0 rather than an unsigned wrap.
    const std::size_t dataBytes = file_.size() > dataStart ? file_.size() - dataStart : 0;
    // For example, the 9 bytes "1,2,3,4,5" hold (9 + 1) / 2 = 5 values, the most they can hold.
    const int64_t capacity = static_cast<int64_t>((dataBytes + 1) / 2);
    if (perRecord <= capacity)
        return {};
    // A probe capped at one value only asks whether any record exists. A failed scan that gathered
    // no values means there are no records, so nothing is reported.
    CefRecordScanner probe;
    probe.reset(file_.data(), file_.size(), dataStart, header_.endOfRecordMarker, header_.dataUntil,
                1);
    CefRecord first;
    if (probe.next(first) != kStatusOk && first.values.empty())
        return {};
    // Names the record variable with the most values, keeping the first on ties. largest cannot be
    // null here: perRecord > capacity >= 0, so some record variable has values.
    const CefVariable* largest = nullptr;
    for (const CefVariable& v : header_.variables)
        if (!v.dataInHeader && (largest == nullptr || v.valueCount > largest->valueCount))
            largest = &v;
    return QStringLiteral("variable %1 declares SIZES %2 (%3 values per record of %4 in all), "
                          "more than the %5 bytes of data in the file can hold")
        .arg(largest->meta.NAME, largest->sizesText)
        .arg(largest->valueCount)
        .arg(perRecord)
        .arg(dataBytes);
}

bool ReadCef::validIndex(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < header_.variables.size();
}

int ReadCef::getNumVariables() const {
    return static_cast<int>(header_.variables.size());
}

QString ReadCef::getVariableName(int index) const {
    return validIndex(index) ? header_.variables[index].meta.NAME : QStringLiteral("NULL");
}

QString ReadCef::getVariableUnits(int index) const {
    return validIndex(index) ? orNull(header_.variables[index].meta.UNITS) : QStringLiteral("NULL");
}

QString ReadCef::getVariableProperty(int index) const {
    return validIndex(index) ? orNull(header_.variables[index].meta.PROPERTY)
                             : QStringLiteral("NULL");
}

QString ReadCef::getPARAMETER_TYPE(int index) const {
    return validIndex(index) ? orNull(header_.variables[index].meta.PARAMETER_TYPE)
                             : QStringLiteral("NULL");
}

int ReadCef::getVariableDimension(int index) const {
    if (!validIndex(index))
        return 0;
    const QString& sizes = header_.variables[index].sizesText;
    // Counts commas in SIZES: "3,4" gives 2, while "3" or an empty text gives 1.
    return sizes.contains(QLatin1Char(',')) ? static_cast<int>(sizes.count(QLatin1Char(','))) + 1
                                            : 1;
}

int ReadCef::getVariableSize(int index, int inIndex) const {
    if (!validIndex(index))
        return -1;
    const QString& sizes = header_.variables[index].sizesText;
    // Without a comma, inIndex is ignored and the whole text is one size (toInt gives 0 for
    // non-numbers). With a list, "3,4" and inIndex 1 give 4, and an out-of-range inIndex gives -1.
    if (!sizes.contains(QLatin1Char(',')))
        return sizes.trimmed().toInt();
    const QStringList pieces = sizes.split(QLatin1Char(','));
    if (inIndex < 0 || inIndex >= pieces.size())
        return -1;
    return pieces[inIndex].trimmed().toInt();
}

int ReadCef::getVariableType(int index) const {
    return validIndex(index) ? header_.variables[index].type : -1;
}

double ReadCef::getVariableFill(int index) const {
    if (!validIndex(index))
        return kNoNumericFill;
    // The first of a list of fills ("999.99,999.99") stands for all.
    const QString fill = header_.variables[index].meta.FILLVAL.section(QLatin1Char(','), 0, 0);
    // parseRealExact must accept the whole trimmed text, so an empty or non-numeric fill such as a
    // time gives kNoNumericFill. "999.99,999.99" gives 999.99.
    const QByteArray bytes = fill.trimmed().toLatin1();
    double value = 0;
    if (bytes.isEmpty() ||
        !cef::parseRealExact(bytes.constData(), bytes.constData() + bytes.size(), value))
        return kNoNumericFill;
    return value;
}

int ReadCef::getVariableNumber(const QString& name) const {
    // Searches from the last variable, so a duplicated NAME resolves to the later one; no match
    // gives kStatusFail.
    for (int i = getNumVariables() - 1; i >= 0; --i)
        if (header_.variables[i].meta.NAME == name)
            return i;
    return kStatusFail;
}

int ReadCef::getValueCount(int index) const {
    return validIndex(index) ? static_cast<int>(header_.variables[index].valueCount) : 0;
}

QString ReadCef::getTimeBegin() const {
    return headerRead_ ? header_.timeBegin : QStringLiteral("NULL");
}

QString ReadCef::getTimeEnd() const {
    return headerRead_ ? header_.timeEnd : QStringLiteral("NULL");
}

QString ReadCef::getDATASET_ID() const {
    return headerRead_ ? header_.global.DATASET_ID : QStringLiteral("NULL");
}

QString ReadCef::getDATASET_TITLE() const {
    return headerRead_ ? header_.global.DATASET_TITLE : QStringLiteral("NULL");
}

QString ReadCef::getLOGICAL_SOURCE() const {
    return headerRead_ ? header_.global.LOGICAL_SOURCE : QStringLiteral("NULL");
}

// Only these five names are known and any other gives an empty string. Unlike getDATASET_ID, it
// does not check headerRead_.
QString ReadCef::getGlobalAttr(const QString& name) const {
    const globalMetaData& g = header_.global;
    if (name == QLatin1String("OBSERVATORY"))
        return g.OBSERVATORY;
    if (name == QLatin1String("EXPERIMENT"))
        return g.EXPERIMENT;
    if (name == QLatin1String("DATASET_ID"))
        return g.DATASET_ID;
    if (name == QLatin1String("DATASET_TITLE"))
        return g.DATASET_TITLE;
    if (name == QLatin1String("LOGICAL_SOURCE"))
        return g.LOGICAL_SOURCE;
    return {};
}

QString ReadCef::getVariableAttr(int index, const QString& name) const {
    if (!validIndex(index))
        return {};
    const variableMetaData& m = header_.variables[index].meta;
    return variableMetaDataField(m, name, false);
}
