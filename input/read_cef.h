#pragma once

// Reader of CEF (Cluster Exchange Format) archive files: an ASCII header of global entries and
// variable descriptions, then comma-separated data records. The file is memory-mapped and read
// once, front to back; a record is kept as byte ranges into the mapping and a variable's values
// are converted only when asked for.

#include "input/cef_header.h"
#include "input/cef_mapped_file.h"
#include "input/cef_record_scanner.h"
#include "input/format_reader.h"

#include <vector>

class ReadCef : public FormatReader {
public:
    ReadCef() = default;
    ~ReadCef() override { close(); }
    ReadCef(const ReadCef&) = delete;
    ReadCef& operator=(const ReadCef&) = delete;

    int open(const QString& fileName) override;
    int readHeader() override;

    int getNumVariables() const override;
    QString getVariableName(int index) const override;
    QString getVariableUnits(int index) const override;
    QString getVariableProperty(int index) const override;
    QString getPARAMETER_TYPE(int index) const override;
    int getVariableDimension(int index) const override;
    int getVariableSize(int index, int inIndex) const override;
    int getVariableType(int index) const override;
    double getVariableFill(int index) const override;
    int getVariableNumber(const QString& name) const override;

    QString getTimeBegin() const override;
    QString getTimeEnd() const override;
    QString getDATASET_ID() const override;
    QString getDATASET_TITLE() const override;
    QString getLOGICAL_SOURCE() const override;
    QString getGlobalAttr(const QString& name) const override;
    QString getVariableAttr(int index, const QString& name) const override;
    int getValueCount(int index) const override;

    int readRecord(bool updateNext) override;
    int getDataValue(int index, int16_t* value) override;
    int getDataValue(int index, int* value) override;
    int getDataValue(int index, float* value) override;
    int getDataValue(int index, double* value) override;
    int getDataValue(int index, QString* value) override;
    int getDataEpoch(int index, QString* value) override;
    int getDataValueDelta(int index, int which, float* value) override;

    QStringList missingIncludes() const override { return header_.missingIncludes; }
    QString readProblem() const override { return problem_; }
    // Includes refused because they nest too deeply or form a cycle (readHeader then fails).
    QStringList includeProblems() const { return header_.includeProblems; }

    void close() override;

private:
    bool validIndex(int index) const;
    QString sizesBeyondData(std::size_t dataStart, int64_t perRecord) const;
    // The value ranges of a record variable in the current record, or false when the variable is
    // out of range, no record is current or the record is too short for it.
    bool recordValues(int index, const CefValueSpan*& first, int64_t& count) const;
    template <typename T, typename Convert> int convertValues(int index, T* out, Convert convert);

    CefMappedFile file_;
    QString fileName_;
    CefHeader header_;
    bool headerRead_ = false;
    CefRecordScanner scanner_;
    CefRecord record_;
    int dontUpdate_ = -1;     // 0 between a look-ahead read and the call that takes it
    int lookAheadStatus_ = 0; // the status of that look-ahead read
    QString problem_;         // why the file cannot be read, or why its data cannot be trusted
};
