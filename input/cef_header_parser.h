#pragma once

// Reads the header of a CEF file into a CefHeader: the variable descriptions, the tracked global
// entries (with a small state machine each), the record marker, the data terminator, and the
// header files named by INCLUDE lines.

#include "input/cef_header.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string>

class CefHeaderLine;

class CefHeaderParser {
public:
    explicit CefHeaderParser(CefHeader& header) : header_(header) {}

    // Reads header lines of the main file from data[0, size); `folder` is the file's folder
    // (the first place include files are looked for). Returns the offset of the first data
    // line, or `size` when the whole file is header.
    std::size_t parse(const char* data, std::size_t size, const QString& folder);

    // Include files nest at most this deep.
    static constexpr int kMaxIncludeDepth = 8;

private:
    enum class Meta { Idle, InBlock, Done };
    struct MetaItem {
        const char* name;
        Meta state = Meta::Idle;
    };

    void handleLine(const QString& text, const QString& folder, int depth);
    void handleVariableKeyword(const CefHeaderLine& line);
    void handleGlobalMeta(const CefHeaderLine& line);
    void readDataUntil(const CefHeaderLine& line);
    void followInclude(const QString& name, const QString& folder, int depth);
    QString findInclude(const QString& name, const QString& folder) const;
    void closeVariable();
    void finish();

    CefHeader& header_;
    bool inVariable_ = false;
    CefVariable current_;
    QStringList includeStack_;
    MetaItem timeSpan_{"FILE_TIME_SPAN"};
    MetaItem datasetId_{"DATASET_ID"};
    MetaItem datasetTitle_{"DATASET_TITLE"};
    MetaItem observatory_{"OBSERVATORY"};
    MetaItem experiment_{"EXPERIMENT"};
    MetaItem logicalSource_{"LOGICAL_SOURCE"};
};
