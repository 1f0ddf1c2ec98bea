#pragma once

// Writes small CDF files (version 3, row-major, zVariables only, host byte order): global and
// variable attributes, records appended per variable, each variable optionally GZIP-compressed.
// Records are kept in memory and the file is laid out and written by close(); a writer dropped
// without close() leaves the empty file create() made.
//
//     CdfWriter w;
//     w.create("out.cdf");
//     w.addGlobalEntry("DATASET_ID", "C1_CP_TRN_3DXPH_PSD");
//     const int t = w.defineVariable("time_tags__C1_CP_TRN_3DXPH_PSD", cdf::kEpoch, {}, true);
//     w.addVariableEntry(t, "UNITS", "ms");
//     w.appendRecords(t, epochs.data(), epochs.size());
//     if (w.close() != 100) ... w.errorString() ...

#include "cdf/cdf_write_support.h"

#include <QString>
#include <cstdint>
#include <vector>

class CdfWriter {
public:
    CdfWriter() = default;
    ~CdfWriter() = default;
    CdfWriter(const CdfWriter&) = delete;
    CdfWriter& operator=(const CdfWriter&) = delete;

    // Starts a new file of that name (written by close). 100, or -100 when it cannot be created.
    int create(const QString& fileName);

    // Appends an entry to a global attribute (created on first use): a text, or numbers stored
    // as `dataType` (a numeric or time type of cdf_types.h).
    int addGlobalEntry(const QString& attribute, const QString& text);
    int addGlobalEntry(const QString& attribute, int dataType, const std::vector<double>& values);

    // Defines a zVariable: its data type, extents (empty for a scalar), whether records vary, the
    // characters of one value of a CHAR variable, and GZIP compression of its records. The
    // variable's number (0, 1, ...), or -100 for a bad definition or a duplicate name.
    int defineVariable(const QString& name, int dataType, const std::vector<int>& dims,
                       bool recordVariance, int numElems = 1, bool gzip = false);

    // Sets the variable's entry of a variable attribute (created on first use).
    int addVariableEntry(int variable, const QString& attribute, const QString& text);
    int addVariableEntry(int variable, const QString& attribute, int dataType,
                         const std::vector<double>& values);

    // Appends `count` records: values of the variable's type in host byte order, C order, one
    // record after the other (CHAR: numElems characters per value). A variable without record
    // variance takes one record only.
    int appendRecords(int variable, const void* data, int64_t count);

    // Writes the file. 100, or -100 with errorString() set.
    int close();
    const QString& errorString() const { return error_; }

private:
    struct Variable {
        QString name;
        int dataType = 0;
        int numElems = 1;
        std::vector<int> dims;
        bool recordVariance = true;
        bool gzip = false;
        std::size_t recordBytes = 0;
        int64_t records = 0;
        std::vector<uint8_t> data;
    };

    int fail(const QString& text);
    cdf::write::AttributeDef* attribute(const QString& name, bool global);

    QString fileName_;
    bool created_ = false;
    QString error_;
    std::vector<cdf::write::AttributeDef> attributes_;
    std::vector<Variable> variables_;
};
