#pragma once

// What every file-format reader (CEF, CDF) offers. The rest of the program never holds one
// directly: it goes through ReadFile, which picks the reader by the file name.

#include "input/metadata.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class FormatReader {
public:
    virtual ~FormatReader() = default;

    // Status results: 100 success, -100 failure.
    virtual int open(const QString& fileName) = 0;
    virtual int readHeader() = 0;

    virtual int getNumVariables() const = 0;
    virtual QString getVariableName(int index) const = 0;
    virtual QString getVariableUnits(int index) const = 0;
    virtual QString getVariableProperty(int index) const = 0;
    virtual QString getPARAMETER_TYPE(int index) const = 0;
    virtual int getVariableDimension(int index) const = 0;
    virtual int getVariableSize(int index, int inIndex) const = 0;
    virtual int getVariableType(int index) const = 0;
    virtual double getVariableFill(int index) const = 0;
    virtual int getVariableNumber(const QString& name) const = 0;

    virtual QString getTimeBegin() const = 0;
    virtual QString getTimeEnd() const = 0;
    virtual QString getDATASET_ID() const = 0;
    virtual QString getDATASET_TITLE() const = 0;
    virtual QString getLOGICAL_SOURCE() const = 0;
    virtual QString getGlobalAttr(const QString& name) const = 0;
    virtual QString getVariableAttr(int index, const QString& name) const = 0;

    // Number of values getDataValue writes for the variable (the product of its sizes, or the
    // number of pieces of a value given in the header). Callers size their buffers with it.
    virtual int getValueCount(int index) const = 0;

    virtual int readRecord(bool updateNext) = 0;
    virtual int getDataValue(int index, int16_t* value) = 0;
    virtual int getDataValue(int index, int* value) = 0;
    virtual int getDataValue(int index, float* value) = 0;
    virtual int getDataValue(int index, double* value) = 0;
    virtual int getDataValue(int index, QString* value) = 0;
    // A record's time of the variable as ISO text with milliseconds.
    virtual int getDataEpoch(int index, QString* value) = 0;
    // DELTA_PLUS (which = 1) or DELTA_MINUS (which = -1) values of the variable.
    virtual int getDataValueDelta(int index, int which, float* value) = 0;

    // Include files named by the header that could not be found (CEF only).
    virtual QStringList missingIncludes() const { return {}; }
    // Why the file could not be opened, its header was refused, or its data cannot be trusted
    // (the file was cut short while being read); empty while nothing went wrong.
    virtual QString readProblem() const { return {}; }

    virtual void close() = 0;
};

// Factories of the two readers, defined beside each reader.
std::unique_ptr<FormatReader> makeCefReader();
std::unique_ptr<FormatReader> makeCdfReader();
