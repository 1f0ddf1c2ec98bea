#pragma once

// Header lines of a CEF file: physical lines joined where a line ends with "\", and each
// logical line cut into its keyword and value tokens.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string>

// Reads the logical line that starts at `pos` of data[0, size) into `line` (without its line
// end; a carriage return before the line feed is dropped) and moves `pos` past it. False when
// `pos` is at the end.
bool nextCefHeaderLine(const char* data, std::size_t size, std::size_t& pos, std::string& line);

// A header line cut at its first "=": the keyword is the first word before it, the values are
// the blank- or tab-separated words after it. A line without "=" gives its first word as the
// keyword and the remaining words as values.
struct CefHeaderLine {
    QString keyword;
    QStringList values;
    QString valueText; // everything after the "=", trimmed

    explicit CefHeaderLine(const QString& line);
    bool isComment() const { return keyword.startsWith(QLatin1Char('!')); }
    bool keywordIs(const char* name) const {
        return keyword.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }
    bool keywordBegins(const char* name) const {
        return keyword.startsWith(QLatin1String(name), Qt::CaseInsensitive);
    }
};

// Value forms of the header grammar.
QString cefStripQuotes(const QString& text);    // one pair of enclosing quotes removed
QString cefUnquoted(const CefHeaderLine& line); // first value, every quote removed
QString cefGlued(const CefHeaderLine& line, bool keepQuotes); // values joined, quotes removed
QString cefSpaced(const CefHeaderLine& line); // words rejoined by one blank, unquoted
// Comma-separated items of a value text; commas inside quotes do not cut, empty items are
// dropped, each item is trimmed and loses its enclosing quotes.
QStringList cefSplitList(const QString& text);
