/*
 * Helps the CEF tests with scratch files, a header check, an ISO time parser of its own and a
 * parser for the reference listings. isoToMicros counts from 1958-01-01 using QDate Julian days,
 * so test times are checked without the reader's own conversions. readReferenceDump walks a
 * listing line by line: unindented lines set the status or the record count, or open a new
 * variable, and indented lines fill in the variable opened last.
 */
#include "cef_test_support.h"

#include "input/read_file.h"
#include "support/test_paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace cef_test {

QString writeTempFile(const QString& name, const QByteArray& text) {
    const QString path = QDir(toran::test::scratchDir(QStringLiteral("cef"))).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

bool openAndReadHeader(ReadFile& file, const QString& path) {
    // The && stops at a failed open, so readHeader runs only on an opened file.
    return file.open(path) == 100 && file.readHeader() == 100;
}

std::optional<int64_t> isoToMicros(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?Z?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // An impossible calendar date such as 2001-02-31 matches the pattern but is refused here.
    if (!date.isValid())
        return std::nullopt;
    const int64_t days = date.toJulianDay() - QDate(1958, 1, 1).toJulianDay();
    const int64_t seconds = days * 86400 + m.captured(4).toInt() * 3600 +
                            m.captured(5).toInt() * 60 + m.captured(6).toInt();
    QString fraction = m.captured(7);
    // Pads the fraction to six digits and cuts it there: .5 gives 500000 µs, .123456789 gives
    // 123456 (truncated, not rounded), and no fraction gives 0.
    fraction = QString(fraction + QStringLiteral("000000")).left(6);
    return seconds * 1000000 + fraction.toLongLong();
}

std::optional<ReferenceDump> readReferenceDump(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    ReferenceDump dump;
    QTextStream in(&file);
    static const QRegularExpression stats(
        QStringLiteral(R"(^\s+count (\S+) min (\S+) max (\S+) sum (\S+))"));
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString trimmed = line.trimmed();
        const QString key = trimmed.section(QLatin1Char(' '), 0, 0);
        const QString rest = trimmed.section(QLatin1Char(' '), 1);
        if (!line.startsWith(QLatin1Char(' '))) {
            if (key == QLatin1String("status"))
                dump.status = rest.toInt();
            else if (key == QLatin1String("records"))
                dump.records = rest.toLongLong();
            else if (key == QLatin1String("variable")) {
                ReferenceVariable v;
                v.name = rest;
                dump.variables.push_back(v);
            }
            continue;
        }
        // Indented lines before the first variable line belong to no variable and are skipped.
        if (dump.variables.empty())
            continue;
        ReferenceVariable& v = dump.variables.back();
        if (key == QLatin1String("VALUE_TYPE")) {
            v.valueType = rest;
        } else if (key == QLatin1String("first")) {
            v.first = rest;
        } else if (key == QLatin1String("last")) {
            v.last = rest;
        } else if (const auto m = stats.match(line); m.hasMatch()) {
            v.hasStats = true;
            v.count = m.captured(1).toLongLong();
            v.min = m.captured(2).toDouble();
            v.max = m.captured(3).toDouble();
            v.sum = m.captured(4).toDouble();
        }
    }
    return dump;
}

} // namespace cef_test
