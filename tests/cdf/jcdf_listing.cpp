/*
 * Reads a jcdf listing whole through zlib, whose gzopen also reads a file that is not
 * gzip-compressed, and builds a JcdfListing from it line by line. A "Global Attributes" line opens
 * the global section. Each variable header line closes that section and starts a new JcdfVariable,
 * and the record lines and indented "name:\tvalue" lines after it are added to that variable.
 * Outside the global section, lines before the first header are dropped, and "---" rules and empty
 * lines are skipped everywhere.
 */
#include "cdf/jcdf_listing.h"

#include <QRegularExpression>
#include <zlib.h>

namespace toran::test {

namespace {

// Appends the whole decompressed content to `out` in 64 KiB pieces. gzread returns 0 at the end
// and a negative value on error, so the loop's last result tells a complete read (true) from a
// broken one.
bool readAll(const QString& path, QByteArray* out) {
    gzFile f = gzopen(path.toLocal8Bit().constData(), "rb");
    if (!f)
        return false;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        out->append(buf, n);
    gzclose(f);
    return n == 0;
}

} // namespace

bool readJcdfListing(const QString& path, JcdfListing* listing) {
    QByteArray bytes;
    if (!readAll(path, &bytes))
        return false;
    // A trailing newline leaves an empty last piece, which is skipped with the other empty lines.
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // "Variable 3: B mag  ---  REAL4 (z) 1:[3] T/T" gives index 3, name "B mag", type REAL4, a
    // zVariable, dims {3}, record variance true and dimVarys {true}. The dimension count in group
    // 5 is not read, because dims come from the bracketed list.
    static const QRegularExpression header(
        QStringLiteral("^Variable (\\d+): (.*)  ---  (\\S+) \\((z|r)\\) (\\d+):\\[([0-9,]*)\\] "
                       "([TF])/([TF]*)$"));
    // An optional "[" or "{" mark, optional spaces, the record number, a colon and a tab, then the
    // values.
    static const QRegularExpression record(QStringLiteral("^([\\[{]?)\\s*(\\d+):\\t(.*)$"));
    bool inGlobals = false;
    JcdfVariable* var = nullptr;
    for (const QString& line : lines) {
        if (line == QLatin1String("Global Attributes")) {
            inGlobals = true;
            continue;
        }
        // Headers are tried before the global branch below, so a header always ends the global
        // section.
        const auto h = header.match(line);
        if (h.hasMatch()) {
            inGlobals = false;
            JcdfVariable v;
            v.index = h.captured(1).toInt();
            v.name = h.captured(2);
            v.typeName = h.captured(3);
            v.isZ = h.captured(4) == QLatin1String("z");
            for (const QString& d : h.captured(6).split(QLatin1Char(','), Qt::SkipEmptyParts))
                v.dims.push_back(d.toInt());
            v.recordVariance = h.captured(7) == QLatin1String("T");
            for (QChar c : h.captured(8))
                v.dimVarys.push_back(c == QLatin1Char('T'));
            listing->variables.push_back(v);
            // The pointer stays valid because the vector grows only here, and `var` is reset at
            // the same moment.
            var = &listing->variables.back();
            continue;
        }
        if (line.startsWith(QLatin1String("---")) || line.isEmpty())
            continue;
        if (inGlobals) {
            // The eight-space test must come first because such a line also starts with four
            // spaces. It adds one more entry line to the last global attribute, while a four-space
            // line starts a new attribute.
            if (line.startsWith(QLatin1String("        ")) && !listing->globalAttributes.empty())
                listing->globalAttributes.back().second.push_back(line.mid(8));
            else if (line.startsWith(QLatin1String("    ")))
                listing->globalAttributes.push_back({line.mid(4), {}});
            continue;
        }
        if (!var)
            continue;
        const auto r = record.match(line);
        if (r.hasMatch()) {
            JcdfRecord rec;
            rec.number = r.captured(2).toInt();
            rec.isVirtual = r.captured(1) == QLatin1String("[");
            rec.nonVarying = r.captured(1) == QLatin1String("{");
            QString text = r.captured(3);
            // Drops the closing " ]" or " }" so the text holds only the values.
            if (rec.isVirtual || rec.nonVarying)
                text.chop(2); // " ]" or " }"
            rec.text = text;
            var->records.push_back(rec);
            continue;
        }
        // Any other indented line with ":\t" after its start is an attribute of the current
        // variable: the name lies between the indent and the tab.
        const int tab = line.indexOf(QLatin1String(":\t"));
        if (line.startsWith(QLatin1String("    ")) && tab > 0)
            var->attributes.push_back({line.mid(4, tab - 4), line.mid(tab + 2)});
    }
    // This is true whenever the file could be read, even if no line matched.
    return true;
}

} // namespace toran::test
