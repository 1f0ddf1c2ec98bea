/*
 * Formats numbers with std::to_chars, whose default form is the shortest text that reads back
 * exactly and does not depend on the locale. Texts that are empty or contain whitespace are
 * wrapped in double quotes so each stays one field.
 */
#include "value_text.h"

#include <charconv>

namespace {
template <typename Real> QString shortest(Real value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
}
} // namespace

QString shortestText(float value) {
    return shortest(value);
}

QString shortestText(double value) {
    return shortest(value);
}

QString listedText(const QString& text) {
    bool blank = text.isEmpty();
    for (const QChar c : text)
        blank = blank || c.isSpace();
    return blank ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}
