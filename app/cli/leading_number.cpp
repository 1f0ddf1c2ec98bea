#include "app/cli/leading_number.h"

#include <QByteArray>
#include <charconv>
#include <cmath>
#include <system_error>

double leadingDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only digits or a point may start the number: from_chars would otherwise take "inf" and
    // "nan", and a second sign.
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                              std::chars_format::general);
    if (error != std::errc() || !std::isfinite(value))
        return 0.0;
    (void)end;
    return negative ? -value : value;
}

double leadingDouble(QStringView text) {
    // Only Latin-1 characters can belong to a number; others end it like any other character.
    const QByteArray latin = text.toLatin1();
    return leadingDouble(
        std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}
