/*
 * Builds the CEF moments file line by line through the CefOutputBuffer sink_. open() starts the
 * buffer, the header methods and the data methods append to it, and close() commits it under the
 * target name. Global blocks go through metaBlock, and quotedBlock and wideQuotedBlock differ only
 * in one blank after "=". Nearly every write method returns status(), which fails once the buffer
 * has an error or is not open, so a caller may check after each step or only at the end. The
 * caller sets the order of the parts: header comments, global blocks, run settings, variable
 * descriptions, then beginData, records and endData.
 */
#include "output/write_cef.h"

#include "output/moment_descriptions.h"
#include "vocabulary/vocabulary.h"

namespace {

QString quoted(const QString& value) {
    return u'"' + value + u'"';
}

} // namespace

// Three zeroed buffers of kCoordinateTextSize are filled by coordinateSystemToStr. The zeroing
// leaves an empty terminated text for any one it does not write. They are kept as Latin-1 QStrings
// for every vector description.
WriteCef::WriteCef(int coordinateSystem) {
    char cs[kCoordinateTextSize] = {};
    char frame[kCoordinateTextSize] = {};
    char shortName[kCoordinateTextSize] = {};
    coordinateSystemToStr(coordinateSystem, cs, frame, shortName);
    str_CS_ = QString::fromLatin1(cs);
    str_F_ = QString::fromLatin1(frame);
    str_C_ = QString::fromLatin1(shortName);
}

WriteCef::~WriteCef() = default; // the buffer discards an uncommitted file

int WriteCef::open(const QString& name) {
    return sink_.open(name) ? kStatusOk : kStatusFail;
}

int WriteCef::close() {
    return sink_.commit() ? kStatusOk : kStatusFail;
}

void WriteCef::discard() {
    sink_.discard();
}

// Fails when the buffer has an error, and also when no file is open, for example before open()
// succeeds.
int WriteCef::status() const {
    return sink_.hasError() || !sink_.isOpen() ? kStatusFail : kStatusOk;
}

void WriteCef::line(std::string_view text) {
    sink_.append(text);
    sink_.endLine();
}

// Entries are written as given, one per line. Their indentation and "ENTRY =" prefix come from the
// callers.
void WriteCef::metaBlock(const char* name, std::initializer_list<QString> lines) {
    sink_.append("START_META = ");
    line(name);
    for (const QString& entry : lines) {
        sink_.append(entry);
        sink_.endLine();
    }
    sink_.append("END_META = ");
    line(name);
    line("!");
}

void WriteCef::quotedBlock(const char* name, const QString& value) {
    metaBlock(name, {QStringLiteral("   ENTRY = ") + quoted(value)});
}

void WriteCef::wideQuotedBlock(const char* name, const QString& value) {
    metaBlock(name, {QStringLiteral("   ENTRY =  ") + quoted(value)});
}

// Data section.

int WriteCef::beginData() {
    line("!");
    line("!------------ BEGINNING OF DATA ------------");
    line("!");
    line("DATA_UNTIL = \"End_of_Data\"");
    return status();
}

int WriteCef::writeDataVariable(const QString& text) {
    sink_.append(text);
    return status();
}

// Every value, the first one included, is preceded by spacing_, a comma. The QString overload
// writes no delimiter, so it suits the value that opens a record.
int WriteCef::writeDataVariable(int n, const double* values) {
    for (int i = 0; i < n; ++i) {
        sink_.append(spacing_);
        sink_.appendGeneral(values[i]);
    }
    return status();
}

// Floats are widened to double, so they use the same general format as the double values.
int WriteCef::writeDataVariable(int n, const float* values) {
    for (int i = 0; i < n; ++i) {
        sink_.append(spacing_);
        sink_.appendGeneral(static_cast<double>(values[i]));
    }
    return status();
}

int WriteCef::writeDataVariable(int n, const int* values) {
    for (int i = 0; i < n; ++i) {
        sink_.append(spacing_);
        sink_.appendInteger(values[i]);
    }
    return status();
}

// " $" ends a record. It is the END_OF_RECORD_MARKER declared in writeMetaStatic.
int WriteCef::endCurrentDataRecord() {
    line(" $");
    return status();
}

int WriteCef::endData() {
    // Must match the DATA_UNTIL text written by beginData, or the data section has no end.
    line("End_of_Data");
    return status();
}

// File-level blocks.

int WriteCef::writeInitial() {
    line("!---------------------------------------------------------------|");
    line("!                                                               |");
    line("! TORANmoments CAA : electron moments from TORAN CAA data files |");
    line("!                                                               |");
    line("!---------------------------------------------------------------|");
    line("!   ~ this file does not contain official CAA TORAN moments ~   |");
    line("!---------------------------------------------------------------|");
    line("!");
    return status();
}

int WriteCef::writeFileName(const QString& fileName) {
    sink_.append("FILE_NAME = ");
    sink_.append(quoted(fileName));
    sink_.endLine();
    line("!");
    return status();
}

int WriteCef::writeMetaStatic() {
    line("FILE_FORMAT_VERSION = \"CEF-2.0\"");
    line("END_OF_RECORD_MARKER = \"$\"");
    line("!");
    line("!-------- Cluster Exchange Version 2 ASCII File --------|");
    line("! Free width data entries separated by delimiters       |");
    line("!                                                       |");
    line("! ASCII Format                                          |");
    line("! Native C ordering,                                    |");
    line("! Blank lines are ignored                               |");
    line("! \"!\" escapes rest of line as comment                   |");
    line("!-------------------------------------------------------|");
    line("!");
    // These three blocks align their "=" signs, unlike every other block of the file.
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"FILE_TYPE", "cef"},
                                      {"METADATA_TYPE", "CAA"},
                                      {"METADATA_VERSION", "2.0"}}) {
        sink_.append("START_META = ");
        line(name);
        sink_.append("   ENTRY   = \"");
        sink_.append(value);
        line("\"");
        sink_.append("END_META   = ");
        line(name);
        line("!");
    }
    return status();
}

int WriteCef::writeObservatory(const QString& observatory) {
    quotedBlock("OBSERVATORY", observatory);
    return status();
}

int WriteCef::writeExperiment() {
    quotedBlock("EXPERIMENT", QStringLiteral("TORAN"));
    return status();
}

int WriteCef::writeGenerationDate() {
    return writeGenerationDate(QDateTime::currentDateTimeUtc());
}

int WriteCef::writeGenerationDate(const QDateTime& utcTime) {
    // Any time zone is first converted to UTC, so the stamp always carries Z.
    const QDateTime utc = utcTime.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    // Milliseconds are always written as 000.
    const QString stamp =
        QString::asprintf("%d-%02d-%02dT%02d:%02d:%02d.000Z", date.year(), date.month(), date.day(),
                          time.hour(), time.minute(), time.second());
    metaBlock("GENERATION_DATE",
              {QStringLiteral("   VALUE_TYPE = ISO_TIME"), QStringLiteral("   ENTRY = ") + stamp});
    return status();
}

int WriteCef::writeMetaDatasetVersion() {
    quotedBlock("DATASET_VERSION", QStringLiteral("Generated by TORANmoments CAA ") +
                                       QLatin1String(moment_text::kProgramVersion));
    return status();
}

int WriteCef::writeMetaLogicalFileId(const QString& id) {
    QString logicalId = id;
    // Every ".cef" is removed, not just a trailing one. For example, "C1_X.cef" becomes "C1_X".
    logicalId.remove(QStringLiteral(".cef"), Qt::CaseSensitive);
    quotedBlock("LOGICAL_FILE_ID", logicalId);
    return status();
}

int WriteCef::writeMetaVersionNumber(int version) {
    // Two digits at least: 3 becomes "03", while 123 stays "123".
    metaBlock("VERSION_NUMBER",
              {QStringLiteral("   ENTRY =  ") + QString::asprintf("%02d", version)});
    return status();
}

int WriteCef::writeMetaFileTimeSpan(const QString& start, const QString& end) {
    metaBlock("FILE_TIME_SPAN", {QStringLiteral("   VALUE_TYPE = ISO_TIME_RANGE"),
                                 QStringLiteral("   ENTRY = ") + start + u'/' + end});
    return status();
}

int WriteCef::writeMetaFileUsed(const QString& blockName, const QString& file) {
    // Only the text after the last '/' is kept. With no '/', lastIndexOf returns -1 and the whole
    // name stays, so "/data/C1_X.cef" gives "C1_X.cef" and "C1_X.cef" stays as it is.
    const QString ownName = file.mid(file.lastIndexOf(u'/') + 1);
    // The byte array holds the UTF-8 block name and must outlive the quotedBlock call that reads
    // its data.
    const QByteArray name = blockName.toUtf8();
    quotedBlock(name.constData(), ownName);
    return status();
}
