/*
 * Reads CEF header text as logical lines and splits each line into a keyword and its values.
 * nextCefHeaderLine walks a byte buffer from a caller-held position and joins physical lines that
 * end in a backslash. CefHeaderLine breaks one logical line at its first '=' into a keyword and
 * blank-separated words. The cef* helpers then rebuild a value from those words: the first word,
 * the words glued or spaced, or a comma list that keeps quoted commas.
 */
#include "input/cef_header_line.h"

#include <cstring>

namespace {
// '\r' counts as a blank, so CRLF line ends and blanks before a continuing backslash are skipped.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The physical line at `pos`: appended to `out` without its line end.
void takePhysicalLine(const char* data, std::size_t size, std::size_t& pos, std::string& out) {
    // pos moves past the newline, or to size for a last line without one. Example: "A\r\nB" from
    // pos 0 gives "A" and pos 3.
    const char* b = data + pos;
    const void* nl = std::memchr(b, '\n', size - pos);
    const char* e = nl != nullptr ? static_cast<const char*>(nl) : data + size;
    pos = nl != nullptr ? static_cast<std::size_t>(e - data) + 1 : size;
    if (e > b && e[-1] == '\r')
        --e;
    out.append(b, e);
}
} // namespace

// Returns false only for null data or when pos is at the end. A backslash on the buffer's last
// line is kept, because joining needs pos < size.
bool nextCefHeaderLine(const char* data, std::size_t size, std::size_t& pos, std::string& line) {
    line.clear();
    if (data == nullptr || pos >= size)
        return false;
    takePhysicalLine(data, size, pos, line);
    while (pos < size) {
        std::size_t end = line.size();
        while (end > 0 && isBlank(line[end - 1]))
            --end;
        // Example: "X = a, \" followed by "  , b" becomes "X = a,  , b". A line left blank stops
        // the joining.
        if (end == 0 || line[end - 1] != '\\')
            break;
        // A trailing backslash continues the line; the next line (often starting with the
        // comma of a list) is joined with one blank.
        line.resize(end - 1);
        line.push_back(' ');
        std::string next;
        takePhysicalLine(data, size, pos, next);
        std::size_t first = 0;
        while (first < next.size() && isBlank(next[first]))
            ++first;
        line.append(next, first, std::string::npos);
    }
    return true;
}

namespace {
QStringList splitWords(QStringView text) {
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype b = i;
        while (i < n && !text[i].isSpace())
            ++i;
        if (i > b)
            words.append(text.mid(b, i - b).toString());
    }
    return words;
}

QString withoutQuotes(QString text) {
    text.remove(QLatin1Char('"'));
    return text;
}
} // namespace

CefHeaderLine::CefHeaderLine(const QString& line) {
    // Only the first '=' splits the line, and any words before it after the first are dropped. A
    // line without '=', such as "A b c", gives keyword A with values b and c.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        const QStringList left = splitWords(QStringView(line).left(eq));
        if (!left.isEmpty())
            keyword = left.first();
        const QStringView right = QStringView(line).mid(eq + 1);
        values = splitWords(right);
        // valueText keeps the inner spacing and quotes as written, and only its ends are trimmed.
        valueText = right.trimmed().toString();
        return;
    }
    QStringList words = splitWords(line);
    if (words.isEmpty())
        return;
    keyword = words.takeFirst();
    values = words;
    // Without '=', the words are joined again with single blanks, so the original spacing is lost.
    valueText = values.join(QLatin1Char(' '));
}

// Only one matching pair of quotes at both ends is removed, so a lone quote or inner quotes stay.
QString cefStripQuotes(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t;
}

QString cefUnquoted(const CefHeaderLine& line) {
    // Every double quote in the first word is removed, not only those at its ends.
    return line.values.isEmpty() ? QString() : withoutQuotes(line.values.first());
}

QString cefGlued(const CefHeaderLine& line, bool keepQuotes) {
    // Words are joined with nothing between them, e.g. "a," and "b" give "a,b".
    const QString glued = line.values.join(QString());
    return keepQuotes ? glued : withoutQuotes(glued);
}

QString cefSpaced(const CefHeaderLine& line) {
    return cefStripQuotes(line.values.join(QLatin1Char(' ')));
}

// Commas inside quotes do not split. The quotes stay in each item until cefStripQuotes strips the
// outer pair, and empty items are dropped: "x,y" , ,z gives x,y and z.
QStringList cefSplitList(const QString& text) {
    QStringList items;
    QString current;
    bool inQuotes = false;
    const auto flush = [&] {
        const QString item = cefStripQuotes(current);
        if (!item.isEmpty())
            items.append(item);
        current.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        if (c == QLatin1Char(',') && !inQuotes)
            flush();
        else
            current.append(c);
    }
    flush();
    return items;
}
