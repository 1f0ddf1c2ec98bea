#include "output/cef_number_format.h"

#include <charconv>

char* formatGeneral(char* first, char* last, double value) {
    // The general form with a precision is specified as printf's "%.6g" in the "C" locale, with
    // the exponent's sign and two digits at least; no locale is consulted.
    const std::to_chars_result result =
        std::to_chars(first, last, value, std::chars_format::general, 6);
    return result.ec == std::errc() ? result.ptr : nullptr;
}

char* formatInteger(char* first, char* last, int value) {
    const std::to_chars_result result = std::to_chars(first, last, value);
    return result.ec == std::errc() ? result.ptr : nullptr;
}

QString generalText(double value) {
    char text[kMaxNumberTextLength];
    const char* end = formatGeneral(text, text + sizeof text, value);
    return QString::fromLatin1(text, static_cast<qsizetype>(end - text));
}
