/*
 * Reads the header lines of a CEF file and follows INCLUDE lines into other files, filling the
 * shared CefHeader. parse hands each logical line of the main file to handleLine, which either
 * recurses through followInclude or passes the line to both handleVariableKeyword and
 * handleGlobalMeta. A variable description builds up in current_ between START_VARIABLE and
 * END_VARIABLE, and closeVariable moves it into header_.variables. Each tracked global item goes
 * from Idle to InBlock on its START_META line, then to Done after its first ENTRY or its END_META.
 * Once the header ends, finish gives every variable its value count and its offset within a
 * record.
 */
#include "input/cef_header_parser.h"

#include "input/cef_header_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// A variable never holds more values than this; a larger SIZES product is taken as this.
constexpr int64_t kMaxValueCount = int64_t(1) << 26;

// The header ends at the first line that mentions DATA_UNTIL or START_DATA, comment or not.
bool endsHeader(const QString& text) {
    // This is a substring test on the whole line, so a value text holding either word also ends
    // the header.
    return text.contains(QLatin1String("DATA_UNTIL"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("START_DATA"), Qt::CaseInsensitive);
}

// Maps a VALUE_TYPE name, ignoring case, to a type code: the time and CHAR types become text and
// BYTE becomes int. An unknown name gives -1.
int typeCode(const QString& valueType) {
    static const struct {
        const char* name;
        int code;
    } kTypes[] = {{"INT", kTypeInt},       {"FLOAT", kTypeFloat}, {"DOUBLE", kTypeDouble},
                  {"ISO_TIME", kTypeText}, {"CHAR", kTypeText},   {"ISO_TIME_RANGE", kTypeText},
                  {"BYTE", kTypeInt}};
    for (const auto& t : kTypes)
        if (valueType.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.code;
    return -1;
}

// Product of the comma-separated sizes (a piece that is no number counts as 0).
int64_t sizesProduct(const QString& sizes) {
    int64_t product = 1;
    for (const QString& piece : sizes.split(QLatin1Char(','))) {
        bool ok = false;
        const int64_t n = piece.trimmed().toLongLong(&ok);
        // Each factor and each partial product is clamped to 2^26, so a product never exceeds 2^52
        // before it is clamped again and cannot overflow.
        product *= (ok && n > 0) ? std::min(n, kMaxValueCount) : 0;
        product = std::min(product, kMaxValueCount);
    }
    return product;
}

// The header's std::string fields hold UTF-8 bytes.
std::string toStd(const QString& text) {
    return text.toUtf8().toStdString();
}
} // namespace

// Only lines of the main file are tested for the end of the header; lines of included files go
// straight to handleLine.
std::size_t CefHeaderParser::parse(const char* data, std::size_t size, const QString& folder) {
    std::size_t pos = 0;
    std::string raw;
    while (nextCefHeaderLine(data, size, pos, raw)) {
        const QString text = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
        if (endsHeader(text)) {
            // The terminator is read before finish, and the returned pos already lies past this
            // line, so data starts on the next line.
            readDataUntil(CefHeaderLine(text));
            finish();
            return pos;
        }
        handleLine(text, folder, 0);
    }
    // No end line was found: the whole input is header and no data follows.
    finish();
    return size;
}

void CefHeaderParser::readDataUntil(const CefHeaderLine& line) {
    // "DATA_UNTIL = EOF" (or a START_DATA line) lets the data run to the end of the file; any
    // other value is the text of the line that closes the data section.
    header_.dataUntil.clear();
    // A START_DATA line leaves dataUntil empty, which means the data runs to the end of the file.
    if (!line.keywordIs("DATA_UNTIL"))
        return;
    const QString until = cefStripQuotes(line.valueText);
    if (until.isEmpty() || until.compare(QLatin1String("EOF"), Qt::CaseInsensitive) == 0)
        return;
    header_.dataUntil = toStd(until);
}

// `depth` is the include nesting of the file the line came from; lines of the main file have depth
// 0.
void CefHeaderParser::handleLine(const QString& text, const QString& folder, int depth) {
    const CefHeaderLine line(text);
    if (line.keyword.isEmpty() || line.isComment())
        return;
    if (line.keywordIs("INCLUDE")) {
        if (!line.values.isEmpty())
            followInclude(cefStripQuotes(line.valueText), folder, depth);
        return;
    }
    // Every other line goes to both handlers, and each one ignores the keywords it does not track.
    handleVariableKeyword(line);
    handleGlobalMeta(line);
}

void CefHeaderParser::handleVariableKeyword(const CefHeaderLine& line) {
    // A START_VARIABLE without a name still closes the open description, so the keywords that
    // follow are ignored until the next named START_VARIABLE.
    if (line.keywordBegins("START_VARIABLE")) {
        if (inVariable_)
            closeVariable(); // a description left open ends where the next one starts
        if (line.values.isEmpty())
            return;
        current_ = CefVariable();
        current_.meta.NAME = line.values.first();
        inVariable_ = true;
        return;
    }
    // The record marker is taken whether or not a description is open, and a later marker line
    // overwrites an earlier one.
    if (line.keywordBegins("END_OF_RECORD_MARKER")) {
        if (!line.values.isEmpty())
            header_.endOfRecordMarker = toStd(cefStripQuotes(line.valueText));
        return;
    }
    if (!inVariable_)
        return; // variable keywords outside a description describe nothing
    if (line.keywordBegins("END_VARIABLE")) {
        closeVariable();
        return;
    }
    // A keyword without values leaves the field unchanged.
    if (line.values.isEmpty())
        return;
    variableMetaData& m = current_.meta;
    // Keywords are matched by prefix, in this order; the first match applies.
    if (line.keywordBegins("DATA")) {
        // Because matching is by prefix, any keyword starting with DATA inside a description is
        // taken as inline data. Its value count comes from the pieces, not from SIZES.
        current_.dataInHeader = true;
        current_.dataText = cefGlued(line, true);
        current_.dataPieces.clear();
        for (const QString& piece : cefSplitList(line.valueText))
            current_.dataPieces.push_back(toStd(piece));
    } else if (line.keywordBegins("PROPERTY")) {
        m.PROPERTY = cefUnquoted(line);
    } else if (line.keywordBegins("UNITS")) {
        m.UNITS = cefSpaced(line);
    } else if (line.keywordBegins("DELTA_PLUS")) {
        m.DELTA_PLUS = cefGlued(line, false);
    } else if (line.keywordBegins("DELTA_MINUS")) {
        m.DELTA_MINUS = cefGlued(line, false);
    } else if (line.keywordBegins("LABLAXIS")) {
        m.LABLAXIS = cefSpaced(line);
    } else if (line.keywordBegins("FIELDNAM")) {
        m.FIELDNAME = cefSpaced(line);
    } else if (line.keywordBegins("ENTITY")) {
        m.ENTITY = cefSpaced(line);
    } else if (line.keywordBegins("SCALETYP")) {
        m.SCALETYP = cefUnquoted(line);
    } else if (line.keywordBegins("SCALEMIN")) {
        m.SCALEMIN = cefUnquoted(line);
    } else if (line.keywordBegins("SCALEMAX")) {
        m.SCALEMAX = cefUnquoted(line);
    } else if (line.keywordBegins("VALUE_TYPE")) {
        m.VALUE_TYPE = cefUnquoted(line);
        // An unknown VALUE_TYPE sets the type to -1.
        current_.type = typeCode(m.VALUE_TYPE);
    } else if (line.keywordBegins("VAR_TYPE")) {
        m.VAR_TYPE = cefUnquoted(line);
    } else if (line.keywordBegins("DISPLAYTYPE")) {
        m.DISPLAYTYPE = cefUnquoted(line);
    } else if (line.keywordBegins("LABEL_1")) {
        m.LABEL_1 = cefGlued(line, false);
    } else if (line.keywordBegins("LABEL_2")) {
        m.LABEL_2 = cefGlued(line, false);
    } else if (line.keywordBegins("REPRESENTATION_1")) {
        m.REPRESENTATION_1 = cefGlued(line, false);
    } else if (line.keywordBegins("FILLVAL")) {
        m.FILLVAL = cefGlued(line, false); // a list of fills stays whole: "999.99,999.99"
    } else if (line.keywordBegins("DEPEND_0")) {
        m.DEPEND_0 = cefUnquoted(line);
    } else if (line.keywordBegins("DEPEND_1")) {
        m.DEPEND_1 = cefUnquoted(line);
    } else if (line.keywordBegins("DEPEND_2")) {
        m.DEPEND_2 = cefUnquoted(line);
    } else if (line.keywordBegins("DEPEND_3")) {
        m.DEPEND_3 = cefUnquoted(line);
    } else if (line.keywordBegins("SIZES")) {
        m.SIZES = cefGlued(line, false);
        // finish reads the value count from sizesText.
        current_.sizesText = m.SIZES;
    } else if (line.keywordBegins("PARAMETER_TYPE")) {
        m.PARAMETER_TYPE = cefStripQuotes(line.valueText);
    }
}

void CefHeaderParser::closeVariable() {
    inVariable_ = false;
    // current_ is reset after the move so the next description starts from defaults.
    header_.variables.push_back(std::move(current_));
    current_ = CefVariable();
}

void CefHeaderParser::handleGlobalMeta(const CefHeaderLine& line) {
    // The ENTRY tests below run before the START_META test, so a START_META line is never read as
    // an entry of the block it opens.
    const bool isEntry = line.keywordIs("ENTRY");
    const bool isEndMeta = line.keywordIs("END_META");

    // Only the first ENTRY of the first block of each tracked item is taken.
    if (timeSpan_.state == Meta::InBlock) {
        if (isEntry && !line.values.isEmpty()) {
            // For example an entry "2001-01-01T00:00:00Z/2001-01-02T00:00:00Z" gives those two
            // halves as begin and end. With no "/", timeEnd is empty because value(1) returns an
            // empty string.
            const QStringList halves = cefStripQuotes(line.valueText)
                                           .remove(QLatin1Char('"'))
                                           .split(QLatin1Char('/'), Qt::SkipEmptyParts);
            header_.timeBegin = halves.value(0).trimmed();
            header_.timeEnd = halves.value(1).trimmed();
            timeSpan_.state = Meta::Done;
        } else if (isEndMeta) {
            timeSpan_.state = Meta::Done;
        }
    }
    // With wordsWithBlank, an entry written "Cluster C1" with quotes becomes the words `"Cluster`
    // and `C1"` and yields "Cluster C1 ", which keeps the trailing blank.
    const auto capture = [&](MetaItem& item, QString& target, bool wordsWithBlank) {
        if (item.state != Meta::InBlock)
            return;
        if (isEntry && !line.values.isEmpty()) {
            if (wordsWithBlank) {
                // The words of the entry, each followed by one blank, quotes removed.
                QString words;
                for (const QString& w : line.values)
                    words += w + QLatin1Char(' ');
                target = words.remove(QLatin1Char('"'));
            } else {
                target = cefStripQuotes(line.values.first());
            }
            item.state = Meta::Done;
        } else if (isEndMeta) {
            item.state = Meta::Done;
        }
    };
    globalMetaData& g = header_.global;
    capture(datasetId_, g.DATASET_ID, false);
    capture(datasetTitle_, g.DATASET_TITLE, true);
    capture(observatory_, g.OBSERVATORY, true);
    capture(experiment_, g.EXPERIMENT, true);
    capture(logicalSource_, g.LOGICAL_SOURCE, false);

    if (!line.keywordIs("START_META") || line.values.isEmpty())
        return;
    const QString& item = line.values.first();
    for (MetaItem* m :
         {&timeSpan_, &datasetId_, &datasetTitle_, &logicalSource_, &experiment_, &observatory_}) {
        // Only an Idle item can open a block, so Done is final and later blocks for the same item
        // are ignored.
        if (m->state == Meta::Idle &&
            item.compare(QLatin1String(m->name), Qt::CaseInsensitive) == 0)
            m->state = Meta::InBlock;
    }
}

// Looks in this order: an absolute name as given, then the including file's folder, then each
// colon-separated folder of CEFPATH. Returns an empty string when none holds the file.
QString CefHeaderParser::findInclude(const QString& name, const QString& folder) const {
    if (QDir::isAbsolutePath(name))
        return QFileInfo(name).isFile() ? name : QString();
    const QString local = QDir(folder).filePath(name);
    if (QFileInfo(local).isFile())
        return local;
    const QStringList path =
        qEnvironmentVariable("CEFPATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : path) {
        const QString candidate = QDir(dir).filePath(name);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

void CefHeaderParser::followInclude(const QString& name, const QString& folder, int depth) {
    if (name.isEmpty())
        return;
    const QString path = findInclude(name, folder);
    if (path.isEmpty()) {
        // A missing name is recorded only once, however often it is included.
        if (!header_.missingIncludes.contains(name))
            header_.missingIncludes.append(name);
        return;
    }
    // Canonical paths make different spellings of the same file compare equal in the cycle test.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (includeStack_.contains(canonical)) {
        // Name every file of the loop, from the one that comes back to itself.
        QStringList loop;
        // With stack [a.ceh, b.ceh] and a.ceh included again, the problem reads "include cycle:
        // a.ceh -> b.ceh -> a.ceh". The main file is never on the stack, so a loop back to it is
        // stopped only by the depth limit.
        for (qsizetype i = includeStack_.indexOf(canonical); i < includeStack_.size(); ++i)
            loop.append(QFileInfo(includeStack_[i]).fileName());
        loop.append(QFileInfo(canonical).fileName());
        header_.includeProblems.append(
            QStringLiteral("include cycle: %1").arg(loop.join(QStringLiteral(" -> "))));
        return;
    }
    // The main file includes at depth 0 and a file nested k levels includes at depth k, so files
    // nest at most 8 levels deep.
    if (depth >= kMaxIncludeDepth) {
        header_.includeProblems.append(
            QStringLiteral("include file %1 is nested too deeply").arg(name));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An include that exists but cannot be opened is reported as missing.
        if (!header_.missingIncludes.contains(name))
            header_.missingIncludes.append(name);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The path is pushed before the lines are handled so nested includes see it, and popped
    // afterwards.
    includeStack_.append(canonical);
    const QString includeFolder = QFileInfo(path).absolutePath();
    std::size_t pos = 0;
    std::string raw;
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    while (nextCefHeaderLine(bytes.constData(), size, pos, raw)) {
        const QString text = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
        handleLine(text, includeFolder, depth + 1);
    }
    includeStack_.removeLast();
}

void CefHeaderParser::finish() {
    // A description still open at the end of the header is incomplete and dropped.
    inVariable_ = false;
    // position counts values per record. Variables with data in the header take the current
    // position as offset but do not advance it. For example A (SIZES 3), B (inline data) and C
    // (SIZES 2,2) get offsets 0, 3 and 3, leaving position at 7.
    int64_t position = 0;
    for (CefVariable& v : header_.variables) {
        v.offset = position;
        if (v.dataInHeader) {
            v.valueCount = static_cast<int64_t>(v.dataPieces.size());
        } else {
            v.valueCount = sizesProduct(v.sizesText);
            // Position is clamped to 2^26 times 64, so adding the next count of at most 2^26
            // cannot overflow.
            position = std::min(position + v.valueCount, kMaxValueCount * 64);
        }
    }
}
