/*
 * Reads an XML settings document into the record's plain fields. Constant tables pair each known
 * element with its text and integer attributes through pointers to members. startElement finds the
 * element in kElements and assigns every attribute whose name matches, while "includes" is
 * resolved through the moment catalogue. readAll walks the stream, refuses any entity declaration
 * or reference, and records the line, column and reason of the first failure. The two parse
 * overloads differ only in where the bytes come from.
 */
#include "app/cli/toranmoments_parser.h"

#include "app/cli/moment_catalogue.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <iterator>

namespace {

using Parser = ToranmomentsParser;

// Links one attribute name to the QString field it fills.
struct TextAttribute {
    const char16_t* name;
    QString Parser::*field;
};
struct IntAttribute {
    const char16_t* name;
    int Parser::*field;
};
// The attribute tables of one known element. A kind of attribute the element does not have is a
// null pointer with a count of 0, so the loops over it never run.
struct ElementFields {
    const char16_t* element;
    const TextAttribute* texts;
    std::size_t textCount;
    const IntAttribute* ints;
    std::size_t intCount;
};

// These names must match those settings_document.cpp writes; an attribute found in no table is
// passed over.
constexpr TextAttribute kFilesTexts[] = {{u"toran1", &Parser::fileToran1},
                                         {u"toran2", &Parser::fileToran2},
                                         {u"potential", &Parser::filePotential},
                                         {u"auxGSE", &Parser::fileAuxGSE},
                                         {u"fgmB", &Parser::fileFGM}};
constexpr TextAttribute kSetupTexts[] = {{u"sensor", &Parser::setupSensor},
                                         {u"coord", &Parser::setupCoord}};
constexpr TextAttribute kPotTexts[] = {{u"offset1", &Parser::potOffset1},
                                       {u"offset2", &Parser::potOffset2}};
constexpr IntAttribute kPotInts[] = {{u"units", &Parser::potOffset2units},
                                     {u"onoff", &Parser::onoff}};
constexpr TextAttribute kOutputTexts[] = {{u"out_dir", &Parser::outputDir},
                                          {u"mom_filename", &Parser::outputFile},
                                          {u"format", &Parser::outputFormat}};
constexpr IntAttribute kFilterInts[] = {{u"quality", &Parser::filterQua},
                                        {u"WHI", &Parser::filterWHI},
                                        {u"EFW", &Parser::filterEFW},
                                        {u"stats", &Parser::filterSta},
                                        {u"datastream", &Parser::filterDS}};
// "low" and "high" also appear under "res_int_pl". The element being read decides which field an
// attribute fills, so the same name never clashes.
constexpr TextAttribute kEnergyTexts[] = {{u"low", &Parser::int_en_low},
                                          {u"high", &Parser::int_en_high}};
constexpr IntAttribute kEnergyInts[] = {{u"type", &Parser::int_en_type},
                                        {u"state", &Parser::int_en_state},
                                        {u"scp_type", &Parser::int_en_scp_type}};
constexpr TextAttribute kPolarTexts[] = {{u"low", &Parser::int_pl_low},
                                         {u"high", &Parser::int_pl_high}};
constexpr IntAttribute kPolarInts[] = {{u"state", &Parser::int_pl_state}};
constexpr IntAttribute kDataInts[] = {
    {u"scn", &Parser::dataD_SCN},       {u"toran1", &Parser::dataD_TORAN1},
    {u"toran2", &Parser::dataD_TORAN2}, {u"potential", &Parser::dataD_POT},
    {u"auxGSE", &Parser::dataD_AUX},    {u"fgmB", &Parser::dataD_FGM}};
constexpr TextAttribute kBeginTexts[] = {{u"time", &Parser::timeBegin}};
constexpr IntAttribute kBeginInts[] = {{u"year", &Parser::yearBegin},
                                       {u"doy", &Parser::doyBegin},
                                       {u"day", &Parser::dayBegin},
                                       {u"month", &Parser::monthBegin}};
constexpr TextAttribute kEndTexts[] = {{u"time", &Parser::timeEnd}};
constexpr IntAttribute kEndInts[] = {{u"year", &Parser::yearEnd},
                                     {u"doy", &Parser::doyEnd},
                                     {u"day", &Parser::dayEnd},
                                     {u"month", &Parser::monthEnd}};

// Gives an array's length at compile time, so the counts in kElements follow the tables when
// entries are added or removed.
template <class T, std::size_t N> constexpr std::size_t countOf(const T (&)[N]) {
    return N;
}

// Each element name appears once, so the first match in startElement is the only one.
const ElementFields kElements[] = {
    {u"files", kFilesTexts, countOf(kFilesTexts), nullptr, 0},
    {u"setup", kSetupTexts, countOf(kSetupTexts), nullptr, 0},
    {u"pot_corr", kPotTexts, countOf(kPotTexts), kPotInts, countOf(kPotInts)},
    {u"output", kOutputTexts, countOf(kOutputTexts), nullptr, 0},
    {u"filters", nullptr, 0, kFilterInts, countOf(kFilterInts)},
    {u"res_int_en", kEnergyTexts, countOf(kEnergyTexts), kEnergyInts, countOf(kEnergyInts)},
    {u"res_int_pl", kPolarTexts, countOf(kPolarTexts), kPolarInts, countOf(kPolarInts)},
    {u"data", nullptr, 0, kDataInts, countOf(kDataInts)},
    {u"begin_time", kBeginTexts, countOf(kBeginTexts), kBeginInts, countOf(kBeginInts)},
    {u"end_time", kEndTexts, countOf(kEndTexts), kEndInts, countOf(kEndInts)},
};

// The marker as decimal text, "-123456789", which is what isGiven recognises as absent.
QString absentText() {
    return QString::number(ToranmomentsParser::kAbsent);
}

} // namespace

// Only these six texts start as the marker; the other text fields start empty, and the integers
// start as their member initialisers set them.
ToranmomentsParser::ToranmomentsParser()
    : potOffset1(absentText()), potOffset2(absentText()), int_en_low(absentText()),
      int_en_high(absentText()), int_pl_low(absentText()), int_pl_high(absentText()) {}

bool ToranmomentsParser::isGiven(const QString& text) {
    // toInt gives 0 for text that is not a number, so such text, or empty text, counts as given;
    // only text reading exactly as kAbsent counts as absent.
    return text.toInt() != kAbsent;
}

bool ToranmomentsParser::startElement(QStringView name, const QXmlStreamAttributes& attributes) {
    // Attribute names not found in the catalogue are passed over, so includes written by other
    // versions do not stop loading.
    if (name == u"includes") {
        for (const QXmlStreamAttribute& attribute : attributes)
            if (const MomentEntry* moment = findMoment(attribute.name()))
                this->*(moment->setting) = attribute.value().toInt(); // 0 if no number
        return true;
    }
    for (const ElementFields& element : kElements) {
        if (name != QStringView(element.element))
            continue;
        // Every attribute is checked against both tables. If an element appears twice in the file,
        // the later one overwrites only the fields it names.
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QStringView attributeName = attribute.name();
            for (std::size_t i = 0; i < element.textCount; ++i) {
                if (attributeName == QStringView(element.texts[i].name))
                    this->*(element.texts[i].field) = attribute.value().toString();
            }
            for (std::size_t i = 0; i < element.intCount; ++i) {
                if (attributeName == QStringView(element.ints[i].name))
                    this->*(element.ints[i].field) = attribute.value().toInt(); // 0 if no number
            }
        }
        // Stops the search once the element is handled; an unknown element matches nothing and
        // changes no field.
        break;
    }
    return true;
}

bool ToranmomentsParser::readAll(QXmlStreamReader& reader) {
    // Settings files never need entities beyond XML's own five: a declared one can expand
    // without bound, and an unresolved (external) one leaves a value silently empty.
    QString refusal;
    // The loop ends at the first refusal, or when the reader reaches its end, which it also does
    // after a parse error.
    while (!reader.atEnd() && refusal.isEmpty()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            startElement(reader.name(), reader.attributes());
            break;
        case QXmlStreamReader::DTD:
            // A bare document type line such as the one settings_document.cpp writes declares no
            // entities and passes.
            if (!reader.entityDeclarations().isEmpty())
                refusal = QStringLiteral("entity declarations are not allowed");
            break;
        // The predefined entities such as "&amp;" are resolved within text and attribute values,
        // so they do not arrive here as references.
        case QXmlStreamReader::EntityReference:
            refusal = QStringLiteral("entity \"%1\" is not allowed").arg(reader.name());
            break;
        default:
            break;
        }
    }
    // A refusal takes priority; the reader's own error is reported only when nothing was refused
    // first.
    if (refusal.isEmpty() && reader.hasError())
        refusal = reader.errorString();
    errorString_ = refusal.isEmpty() ? QString()
                                     : QStringLiteral("line %1, column %2: %3")
                                           .arg(reader.lineNumber())
                                           .arg(reader.columnNumber())
                                           .arg(refusal);
    return refusal.isEmpty();
}

bool ToranmomentsParser::parse(QIODevice* device) {
    QXmlStreamReader reader(device);
    return readAll(reader);
}

bool ToranmomentsParser::parse(const QByteArray& document) {
    QXmlStreamReader reader(document);
    return readAll(reader);
}
