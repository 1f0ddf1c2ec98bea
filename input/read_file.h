#pragma once

// The one reading interface of the program over CEF and CDF files.

#include "input/format_reader.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

inline constexpr int kFileTypeCef = 333;
inline constexpr int kFileTypeCdf = 444;

class ReadFile {
public:
    ReadFile() = default;
    ~ReadFile() { close(); }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    // Picks the reader by the name's ending (".cef" or ".cdf", any letter case) and opens the
    // file; -100 for another ending, a missing file or a file the reader cannot open.
    int open(const QString& fileName);
    bool isOpen() const { return reader_ != nullptr; }
    int fileType() const { return thisFileType_; }

    int readHeader();
    int getNumVariables() const;
    QString getVariableName(int index) const;
    QString getVariableUnits(int index) const;
    QString getVariableProperty(int index) const;
    QString getPARAMETER_TYPE(int index) const;
    int getVariableDimension(int index) const;
    int getVariableSize(int index, int inIndex) const;
    int getVariableType(int index) const;
    double getVariableFill(int index) const;
    int getVariableNumber(const QString& name) const;
    int getValueCount(int index) const;
    QString getTimeBegin() const;
    QString getTimeEnd() const;
    QString getDATASET_ID() const;
    QString getDATASET_TITLE() const;
    QString getLOGICAL_SOURCE() const;
    QString getGlobalAttr(const QString& name) const;
    QString getVariableAttr(int index, const QString& name) const;
    QStringList missingIncludes() const;
    // Why opening, the header or the data failed, when the reader can tell; else empty.
    QString readProblem() const;

    int readRecord(bool updateNext);
    int getDataValue(int index, int16_t* value);
    int getDataValue(int index, int* value);
    int getDataValue(int index, float* value);
    int getDataValue(int index, double* value);
    int getDataValue(int index, QString* value);
    int getDataEpoch(int index, QString* value);
    int getDataValueDelta(int index, int which, float* value);

    // Closes and destroys the format reader; the object may be opened again.
    void close();

    // Takes over a reader that is already open (tests feed in-memory readers this way).
    void adopt(std::unique_ptr<FormatReader> reader, int fileType) {
        close();
        reader_ = std::move(reader);
        thisFileType_ = fileType;
    }

private:
    int thisFileType_ = 0;
    std::unique_ptr<FormatReader> reader_;
    QString openProblem_; // why the last open() failed
};

// Opens a file just far enough to tell which archive product it holds: a product code, or -1.
int quickCheckFileType(const char* fileName);
