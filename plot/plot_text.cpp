/*
 * Turns plain label text into HTML superscripts for the engine's rich-text mode. Each function
 * builds a new string and leaves its argument as it was.
 */
#include "plot/plot_text.h"

#include <QRegularExpression>

QString rewriteExponentLabel(const QString& text) {
    static const QRegularExpression positiveOneDigit(QStringLiteral("^1e\\+0\\d$"));
    static const QRegularExpression negativeOneDigit(QStringLiteral("^1e\\-0\\d$"));
    static const QRegularExpression positiveTwoDigits(QStringLiteral("^1e\\+\\d\\d$"));
    static const QRegularExpression negativeTwoDigits(QStringLiteral("^1e\\-\\d\\d$"));
    // The one-digit patterns are tried first because "1e+05" also matches the two-digit pattern,
    // which would keep the leading zero ("05").
    if (positiveOneDigit.match(text).hasMatch())
        return QStringLiteral("10<sup>%1</sup>").arg(text.right(1));
    if (negativeOneDigit.match(text).hasMatch())
        return QStringLiteral("10<sup>-%1</sup>").arg(text.right(1));
    if (positiveTwoDigits.match(text).hasMatch())
        return QStringLiteral("10<sup>%1</sup>").arg(text.right(2));
    if (negativeTwoDigits.match(text).hasMatch())
        return QStringLiteral("10<sup>-%1</sup>").arg(text.right(2));
    return text;
}

QString rewriteCaretSuperscripts(const QString& text) {
    static const QString open = QStringLiteral("<sup>");
    static const QString close = QStringLiteral("</sup>");
    QString out = text;
    // Each pass searches again from the start of the string and handles the first caret left.
    for (qsizetype caret = out.indexOf(QLatin1Char('^')); caret >= 0;
         caret = out.indexOf(QLatin1Char('^'))) {
        const QChar next = caret + 1 < out.size() ? out.at(caret + 1) : QChar();
        if (next == QLatin1Char('{')) {
            const qsizetype brace = out.indexOf(QLatin1Char('}'), caret + 2);
            if (brace < 0) {
                // An unclosed brace raises the rest: "a^{bc" becomes "a<sup>bc</sup>".
                out = out.left(caret) + open + out.mid(caret + 2) + close;
            } else {
                // For "x^{10}", caret is 1 and brace is 5, so the five characters "^{10}" become
                // "<sup>10</sup>".
                out.replace(caret, brace - caret + 1,
                            open + out.mid(caret + 2, brace - caret - 2) + close);
            }
        } else if (next == QLatin1Char('-')) {
            // A minus is raised together with the one character after it, as in "cm^-3".
            const QString raised = out.mid(caret + 1, 2);
            out.replace(caret, 1 + raised.size(), open + raised + close);
        } else {
            // A caret at the very end raises nothing: it becomes an empty "<sup></sup>".
            const QString raised = out.mid(caret + 1, 1);
            out.replace(caret, 1 + raised.size(), open + raised + close);
        }
    }
    return out;
}
