#pragma once

// What the header of a CEF file tells: the variables with their descriptions and record layout,
// the tracked global entries, the record marker and the end of the data section.

#include "input/metadata.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

struct CefVariable {
    variableMetaData meta;
    QString sizesText = QStringLiteral("1");   // the SIZES value, "1" when the header gives none
    int type = -1;                             // kTypeText, kTypeInt, kTypeFloat, kTypeDouble or -1
    bool dataInHeader = false;                 // values given by a DATA line, not in the records
    QString dataText = QStringLiteral("NULL"); // the DATA value as written (quotes kept)
    std::vector<std::string> dataPieces;       // the DATA values, quotes removed
    int64_t offset = 0;                        // index of the first value within a record
    int64_t valueCount = 1;                    // values per record (or DATA pieces)
};

struct CefHeader {
    std::vector<CefVariable> variables;
    globalMetaData global;
    QString timeBegin, timeEnd;
    std::string endOfRecordMarker; // empty: a line is a record
    std::string dataUntil;         // the terminator line's text; empty: data run to the end
    QStringList missingIncludes;   // INCLUDE names found nowhere
    QStringList includeProblems;   // includes refused (nesting too deep, cycles)
};
