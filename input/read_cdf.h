#pragma once

// Reads a CAA data file in CDF through our own CDF reader and presents it like the CEF reader:
// zVariables with the archive's metadata texts, one record at a time, values in the caller's
// type, times as ISO text with milliseconds.

#include "cdf/cdf_file.h"
#include "input/format_reader.h"
#include "input/mapping_guard.h"
#include "input/metadata.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class ReadCdf : public FormatReader {
public:
    static constexpr int kMaxVariables = 150;

    int open(const QString& fileName) override;
    int readHeader() override;

    int getNumVariables() const override { return numVariables; }
    QString getVariableName(int index) const override;
    QString getVariableUnits(int index) const override;
    QString getVariableProperty(int index) const override;
    QString getPARAMETER_TYPE(int index) const override;
    int getVariableDimension(int index) const override;
    int getVariableSize(int index, int inIndex) const override;
    int getVariableType(int index) const override;
    double getVariableFill(int index) const override;
    int getVariableNumber(const QString& name) const override;

    QString getTimeBegin() const override { return timeFileBegin; }
    QString getTimeEnd() const override { return timeFileEnd; }
    QString getDATASET_ID() const override { return qDATASET_ID; }
    QString getDATASET_TITLE() const override { return qDATASET_TITLE; }
    QString getLOGICAL_SOURCE() const override { return qLOGICAL_SOURCE; }
    QString getGlobalAttr(const QString& name) const override;
    QString getVariableAttr(int index, const QString& name) const override;
    int getValueCount(int index) const override;

    // Moves to the next record (the flag of the CEF reader has no meaning here): the first call
    // after readHeader makes record 0 current. -100 after the last record.
    int readRecord(bool updateNext = true) override;
    int getDataValue(int index, int16_t* value) override;
    int getDataValue(int index, int* value) override;
    int getDataValue(int index, float* value) override;
    int getDataValue(int index, double* value) override;
    int getDataValue(int index, QString* value) override;
    int getDataEpoch(int index, QString* value) override { return getEpochValue(index, value); }
    int getEpochValue(int index, QString* value);
    int getDataValueDelta(int index, int which, float* value) override;
    void close() override;

    QString readProblem() const override { return problem_; }
    // Why the last open failed (the CDF reader's message).
    QString errorString() const { return file_.errorString(); }
    // The variable taken as the record time, or -1.
    int timeVariable() const { return timeVariable_; }

private:
    const cdf::Variable* variable(int index) const;
    template <typename T> int readValues(int index, T* value);
    int readCurrentRecord(int index);
    // Whether the watched mapping was found cut short; sets the problem when so.
    bool cutShort();
    QString entryText(const QString& attribute, int varNumber, bool* found) const;
    QString globalText(const QString& name, const QString& otherName) const;
    int describeFill(int index, int* typeCode, QString* fillText) const;
    void resolveLabels();
    void findFileTimes();
    bool readFileTimeSpan();

    cdf::CdfFile file_;
    // Watches file_'s mapping; declared after it so that it stops watching before the unmap.
    MappingGuard guard_;
    QString problem_; // why the records cannot be trusted (the file was cut short)
    int numVariables = 0;
    int maxRecordsZ = -1;
    int iCurrentDataRecord = -1; // -1: no record is current yet
    QString qDATASET_ID, qLOGICAL_SOURCE, qDATASET_TITLE;
    QString timeFileBegin, timeFileEnd;
    QStringList variableNames, iSizes, variableTypes, variableFills, variableUnits,
        variableProperty, variableParameterType, variableDimension;
    std::array<variableMetaData, kMaxVariables> varMetaData;
    globalMetaData varGlobalData;
    int timeVariable_ = -1;
    std::vector<uint8_t> record_; // the record last read
};
