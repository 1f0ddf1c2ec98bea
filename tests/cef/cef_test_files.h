#pragma once

// Small CEF texts for the reader tests.

#include <QByteArray>
#include <QString>

namespace cef_test {

// A header with the given variable descriptions (and extra lines before them), followed by
// DATA_UNTIL = EOF and the data lines.
QByteArray cefText(const QByteArray& variables, const QByteArray& data,
                   const QByteArray& marker = "$", const QByteArray& preamble = {});

// START_VARIABLE ... END_VARIABLE of a variable with the given lines inside.
QByteArray variable(const QByteArray& name, const QByteArray& lines);

} // namespace cef_test
