#pragma once

// Helpers of the CEF reader tests: small CEF files written to a scratch folder, an ISO time
// parser independent of the program's own, and the reference dumps of the shared fixtures.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class ReadFile;

namespace cef_test {

// Writes `text` to a file of that name in a fresh scratch folder; returns its path.
QString writeTempFile(const QString& name, const QByteArray& text);

// Opens a file through ReadFile and reads its header; false when either step fails.
bool openAndReadHeader(ReadFile& file, const QString& path);

// Microseconds since 1958-01-01T00:00:00Z of an ISO time text (fractions to the microsecond),
// or nothing when the text is no time.
std::optional<int64_t> isoToMicros(const QString& text);

// What the independent CEF library reported for one variable.
struct ReferenceVariable {
    QString name;
    QString valueType;
    bool hasStats = false;
    int64_t count = 0;
    double min = 0, max = 0, sum = 0;
    QString first, last;
};

struct ReferenceDump {
    int status = 0;
    int64_t records = 0;
    std::vector<ReferenceVariable> variables;
};

// Parses a FILE.cef.ceflib.txt listing.
std::optional<ReferenceDump> readReferenceDump(const QString& path);

} // namespace cef_test
