#pragma once

// The text rewriting of the plot engine's rich-text mode: exponent labels become powers of ten
// and carets become superscripts, as HTML for a text document.

#include <QString>

// "1e+05" -> "10<sup>5</sup>", "1e-12" -> "10<sup>-12</sup>"; any other text is returned as is.
QString rewriteExponentLabel(const QString& text);

// "cm^-3" -> "cm<sup>-3</sup>", "x^{10}" -> "x<sup>10</sup>", "m^2" -> "m<sup>2</sup>". Every step
// consumes one caret, so the rewriting always ends; a "^{" without its "}" raises the rest of
// the text.
QString rewriteCaretSuperscripts(const QString& text);
