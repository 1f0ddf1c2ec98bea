/*
 * Reads attribute entries stored as raw bytes of their CDF data type. A character entry is one
 * Latin-1 text with trailing zero bytes dropped; a numeric entry is a run of fixed-size values,
 * read by index or joined into comma-separated text. Attribute lookups scan (number, entry) pairs
 * in order and return the first match. A global attribute answers only globalEntry, from its
 * r-entries, and a variable attribute answers only zEntry and rEntry.
 */
#include "cdf/cdf_file.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_value.h"

namespace cdf {

bool Entry::isText() const {
    return isCharType(dataType);
}

QString Entry::text() const {
    if (isText()) {
        std::size_t n = bytes.size();
        // Zero bytes padding the end of a character entry are not part of the text.
        while (n > 0 && bytes[n - 1] == 0)
            --n;
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), qsizetype(n));
    }
    QString out;
    const std::size_t unit = typeSize(dataType);
    for (int i = 0; i < valueCount(); ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += valueText(dataType, bytes.data() + std::size_t(i) * unit);
    }
    return out;
}

std::vector<QString> Entry::strings() const {
    std::vector<QString> out;
    // Several strings in one character entry are joined by the separator "\N ", so "a\N b" gives
    // "a" and "b".
    const QStringList parts = text().split(QStringLiteral("\\N "));
    for (const QString& part : parts)
        out.push_back(part);
    return out;
}

int Entry::valueCount() const {
    if (isText())
        return 1;
    const std::size_t unit = typeSize(dataType);
    // A type of unknown size gives no values rather than a division by zero.
    return unit == 0 ? 0 : int(bytes.size() / unit);
}

double Entry::number(int i) const {
    // An index outside 0..valueCount()-1 reads as 0.0.
    if (i < 0 || i >= valueCount())
        return 0.0;
    return valueAsDouble(dataType, bytes.data() + std::size_t(i) * typeSize(dataType));
}

namespace {
const Entry* findEntry(const std::vector<std::pair<int, Entry>>& entries, int number) {
    for (const auto& [num, entry] : entries)
        if (num == number)
            return &entry;
    return nullptr;
}
} // namespace

const Entry* Attribute::globalEntry(int entryNumber) const {
    return global ? findEntry(rEntries, entryNumber) : nullptr;
}

const Entry* Attribute::zEntry(int varNumber) const {
    return global ? nullptr : findEntry(zEntries, varNumber);
}

const Entry* Attribute::rEntry(int varNumber) const {
    return global ? nullptr : findEntry(rEntries, varNumber);
}

} // namespace cdf
