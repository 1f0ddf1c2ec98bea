#pragma once

// Writes a CDF file (version 3, row-major, zVariables only, host byte order) whose records arrive
// one at a time and are never all held in memory: attributes and variables are declared first,
// beginRecords() writes the descriptors, then records go to the file in blocks as they come, and
// commit() adds the record indexes and patches the counts and offsets.
//
// The file is written under a temporary name beside its target and takes the target's name only
// when commit() succeeds, so a failed or abandoned file never appears (an older file of that name
// stays as it was). Errors are sticky: after the first, every call returns -100 and errorString()
// says why.
//
//     CdfStreamWriter w;
//     w.create("moments.cdf");
//     const int t = w.defineVariable("Epoch", cdf::kTimeTT2000, {}, true);
//     w.addVariableEntry(t, "UNITS", "ns");
//     w.beginRecords();
//     for (...) w.putRecord(t, &tt2000);
//     if (w.commit() != 100) ... w.errorString() ...

#include "cdf/cdf_write_support.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QSaveFile;

class CdfStreamWriter {
public:
    CdfStreamWriter();
    ~CdfStreamWriter(); // discards an uncommitted file
    CdfStreamWriter(const CdfStreamWriter&) = delete;
    CdfStreamWriter& operator=(const CdfStreamWriter&) = delete;

    // Starts the file that will be named `fileName`. 100, or -100 when it cannot be created.
    int create(const QString& fileName);

    // Declarations, before beginRecords(). A global attribute gets one more entry per call.
    int addGlobalEntry(const QString& attribute, const QString& text);
    int addGlobalEntry(const QString& attribute, int dataType, const std::vector<double>& values);
    // A zVariable: data type, extents (empty for a scalar), record variance, characters of one
    // CHAR value. Its number (0, 1, ...), or -100.
    int defineVariable(const QString& name, int dataType, const std::vector<int>& dims,
                       bool recordVariance, int numElems = 1);
    int addVariableEntry(int variable, const QString& attribute, const QString& text);
    int addVariableEntry(int variable, const QString& attribute, int dataType,
                         const std::vector<double>& values);
    // Integer entries given exactly (a CDF_TIME_TT2000 or CDF_INT8 value does not fit a double).
    int addVariableEntry(int variable, const QString& attribute, int dataType,
                         const std::vector<int64_t>& values);
    // The single record of a variable without record variance (CHAR: numElems per value).
    int setFixedRecord(int variable, const void* data);

    // Writes the descriptors and the fixed records; records may follow.
    int beginRecords();
    // Appends the next record of a record-varying variable: its values in host byte order, C
    // order. Variables may receive different numbers of records.
    int putRecord(int variable, const void* data);

    // Completes the file and gives it its name. 100, or -100 (then nothing is left under it).
    int commit();
    // Drops the file being written.
    void discard();

    bool hasError() const { return !error_.isEmpty(); }
    const QString& errorString() const { return error_; }

private:
    struct Block {
        int64_t first = 0, last = 0, offset = 0;
    };
    struct Variable {
        QString name;
        int dataType = 0;
        int numElems = 1;
        std::vector<int> dims;
        bool recordVariance = true;
        std::size_t recordBytes = 0;
        int64_t records = 0;          // written or pending
        int64_t pendingFirst = 0;     // record number of the first pending record
        std::vector<uint8_t> pending; // records not yet in the file
        std::vector<Block> blocks;
        std::vector<uint8_t> fixed; // the record of a variable without record variance
        std::size_t maxRecField = 0, vxrHeadField = 0, vxrTailField = 0; // in the file
    };

    int fail(const QString& text);
    bool declaring(const char* what);
    Variable* variable(int number);
    bool writeAt(int64_t offset, const std::vector<uint8_t>& bytes);
    bool append(const std::vector<uint8_t>& bytes, int64_t* offset);
    bool flushPending(Variable* v);
    bool writeIndex(Variable* v);

    std::unique_ptr<QSaveFile> file_;
    QString error_;
    bool begun_ = false;
    std::size_t pendingBytes_ = 0;
    int64_t eofField_ = 0;
    int64_t end_ = 0; // bytes in the file so far
    std::vector<cdf::write::AttributeDef> attributes_;
    std::vector<Variable> variables_;
};
