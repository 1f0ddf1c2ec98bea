/*
 * Builds the XML settings document from a ToranmomentsParser record and saves it to disk.
 * settingsDocumentText writes the document type line, then the root "toranmoments" with a version
 * element and one empty element per group, whose attributes are the record's fields. It writes
 * those attributes through the small writeInt, writeText and writeTimeElement helpers. The
 * "includes" group is driven by kMomentCatalogue, so each catalogued moment's setting is written
 * under the moment's own name. writeSettingsDocument encodes the text as UTF-8 and writes it
 * through QSaveFile, and settingsFileNameWithExtension chooses the name to save under.
 */
#include "app/cli/settings_document.h"

#include "app/cli/moment_catalogue.h"
#include "vocabulary/vocabulary.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// Integers as plain base-10 digits; QString::number never uses the locale's grouping.
void writeInt(QXmlStreamWriter& xml, const char* name, int value) {
    xml.writeAttribute(QLatin1String(name), QString::number(value));
}

// The text goes in as it is; QXmlStreamWriter escapes characters such as '&', '<' and quotes
// inside attribute values, so file names with those characters still read back unchanged.
void writeText(QXmlStreamWriter& xml, const char* name, const QString& value) {
    xml.writeAttribute(QLatin1String(name), value);
}

// writeEmptyElement opens an element whose attributes come from the writeAttribute calls that
// follow, until the next element starts, so the five attribute writes must come straight after it.
void writeTimeElement(QXmlStreamWriter& xml, const char* element, int year, int month, int day,
                      int doy, const QString& time) {
    xml.writeEmptyElement(QLatin1String(element));
    writeInt(xml, "year", year);
    writeInt(xml, "month", month);
    writeInt(xml, "day", day);
    writeInt(xml, "doy", doy);
    writeText(xml, "time", time);
}

} // namespace

QString settingsDocumentText(const ToranmomentsParser& v) {
    QString text;
    QXmlStreamWriter xml(&text);
    // With an indent of 1, each nesting level adds one blank, so the root's children start with a
    // single space.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    // No writeStartDocument call is made, so no XML declaration is written and the document type
    // line comes first.
    xml.writeDTD(QStringLiteral("<!DOCTYPE TORANmomentsCaaML>"));
    xml.writeStartElement(QStringLiteral("toranmoments"));
    xml.writeTextElement(QStringLiteral("version"), QLatin1String(kSettingsDocumentVersion));

    // The reader maps "year", "month", "day", "doy" and "time" of "begin_time" and "end_time" back
    // onto the same fields, so a written file reads back to the same times.
    writeTimeElement(xml, "begin_time", v.yearBegin, v.monthBegin, v.dayBegin, v.doyBegin,
                     v.timeBegin);
    writeTimeElement(xml, "end_time", v.yearEnd, v.monthEnd, v.dayEnd, v.doyEnd, v.timeEnd);

    // Attribute names here must match the reader's tables (kDataInts, kFilesTexts and the rest); a
    // name written differently would read back as the field's default.
    xml.writeEmptyElement(QStringLiteral("data"));
    writeInt(xml, "scn", v.dataD_SCN);
    writeInt(xml, "toran1", v.dataD_TORAN1);
    writeInt(xml, "toran2", v.dataD_TORAN2);
    writeInt(xml, "potential", v.dataD_POT);
    writeInt(xml, "auxGSE", v.dataD_AUX);
    writeInt(xml, "fgmB", v.dataD_FGM);

    xml.writeEmptyElement(QStringLiteral("files"));
    writeText(xml, "toran1", v.fileToran1);
    writeText(xml, "toran2", v.fileToran2);
    writeText(xml, "potential", v.filePotential);
    writeText(xml, "auxGSE", v.fileAuxGSE);
    writeText(xml, "fgmB", v.fileFGM);

    xml.writeEmptyElement(QStringLiteral("setup"));
    writeText(xml, "sensor", v.setupSensor);
    writeText(xml, "coord", v.setupCoord);

    // The offsets are written as text. An offset the record never got is still the absent marker's
    // digits, so it reads back as not given rather than as a number.
    xml.writeEmptyElement(QStringLiteral("pot_corr"));
    writeText(xml, "offset1", v.potOffset1);
    writeText(xml, "offset2", v.potOffset2);
    writeInt(xml, "units", v.potOffset2units);
    writeInt(xml, "onoff", v.onoff);

    xml.writeEmptyElement(QStringLiteral("output"));
    writeText(xml, "out_dir", v.outputDir);
    writeText(xml, "mom_filename", v.outputFile);
    // Absent means CEF, so files of older versions and CEF runs read the same everywhere.
    if (!v.outputFormat.isEmpty())
        writeText(xml, "format", v.outputFormat);

    xml.writeEmptyElement(QStringLiteral("includes"));
    // Attributes follow catalogue order, but the reader looks each one up by name, so the order
    // does not matter on reading.
    for (const MomentEntry& moment : kMomentCatalogue)
        writeInt(xml, moment.name, v.*(moment.setting));

    xml.writeEmptyElement(QStringLiteral("filters"));
    writeInt(xml, "quality", v.filterQua);
    writeInt(xml, "WHI", v.filterWHI);
    writeInt(xml, "EFW", v.filterEFW);
    writeInt(xml, "stats", v.filterSta);
    writeInt(xml, "datastream", v.filterDS);

    // An energy state that was never given is written as the kAbsent number itself, which isGiven
    // again treats as absent when the file is read.
    xml.writeEmptyElement(QStringLiteral("res_int_en"));
    writeInt(xml, "state", v.int_en_state);
    writeInt(xml, "scp_type", v.int_en_scp_type);
    writeInt(xml, "type", v.int_en_type);
    writeText(xml, "low", v.int_en_low);
    writeText(xml, "high", v.int_en_high);

    xml.writeEmptyElement(QStringLiteral("res_int_pl"));
    writeInt(xml, "state", v.int_pl_state);
    writeText(xml, "low", v.int_pl_low);
    writeText(xml, "high", v.int_pl_high);

    // Closes the root; writeEndDocument then closes anything still open and ends the document.
    xml.writeEndElement();
    xml.writeEndDocument();
    // The auto-formatting writer puts a line break before the declaration; the document type
    // line must be the very first line.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    return text;
}

int writeSettingsDocument(const QString& fileName, const ToranmomentsParser& values,
                          QString* errorMessage) {
    // QSaveFile writes to a temporary file and replaces fileName only on commit().
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorMessage)
            *errorMessage = file.errorString();
        return kStatusFail;
    }
    // The text is built only after the open has succeeded, so a failed open costs no formatting.
    const QByteArray bytes = settingsDocumentText(values).toUtf8();
    // A short write and a failed commit both count as failure. A QSaveFile destroyed without
    // commit discards its temporary file, so an existing settings file stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (errorMessage)
            *errorMessage = file.errorString();
        return kStatusFail;
    }
    return kStatusOk;
}

// For example, "run" gives "run.xml", "run.xml" stays as it is, and "run.XML" gives "run.XML.xml"
// because the comparison is case-sensitive.
QString settingsFileNameWithExtension(const QString& chosenName) {
    const QString extension = QStringLiteral(".xml");
    return chosenName.endsWith(extension, Qt::CaseSensitive) ? chosenName : chosenName + extension;
}
