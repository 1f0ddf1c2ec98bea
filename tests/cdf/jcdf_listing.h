#pragma once

// Parses the listing that jcdf's CdfList tool prints for a CDF file (metadata and every record),
// so that tests can compare our reader with an independent one.

#include <QString>
#include <QStringList>
#include <vector>

namespace toran::test {

struct JcdfRecord {
    int number = 0;
    bool isVirtual = false;  // printed in [brackets]
    bool nonVarying = false; // printed in {braces}
    QString text;            // the values as printed, ", " between them
};

struct JcdfVariable {
    int index = 0;
    QString name;
    QString typeName; // DOUBLE, REAL4, EPOCH16, ...
    bool isZ = true;
    std::vector<int> dims;
    bool recordVariance = true;
    std::vector<bool> dimVarys;
    std::vector<std::pair<QString, QString>> attributes; // name and printed value
    std::vector<JcdfRecord> records;
};

struct JcdfListing {
    std::vector<std::pair<QString, QStringList>> globalAttributes; // one line per entry
    std::vector<JcdfVariable> variables;
};

// Reads a listing (plain or gzip-compressed); false when the file cannot be read.
bool readJcdfListing(const QString& path, JcdfListing* listing);

} // namespace toran::test
