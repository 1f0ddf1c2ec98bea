/*
 * Picks the CEF or CDF reader from the file name's extension and forwards each call to it, so
 * callers use one interface for both formats. open checks the extension, and that the path is a
 * regular file, before creating a reader. When it refuses, it keeps a reason in openProblem_.
 * After a failed open reader_ is null, so the accessors return their failure values and
 * readProblem reports that reason. quickCheckFileType uses a short-lived ReadFile to read only the
 * header and map the dataset identity to a product code.
 */
#include "input/read_file.h"

#include "input/dataset_id.h"
#include "vocabulary/product_codes.h"
#include "vocabulary/status_codes.h"

#include <QFileInfo>

int ReadFile::open(const QString& fileName) {
    close();
    openProblem_.clear();
    // The match ignores case, so ".CEF" is accepted; any other extension is refused before the
    // file is inspected.
    if (fileName.endsWith(QLatin1String(".cef"), Qt::CaseInsensitive))
        thisFileType_ = kFileTypeCef;
    else if (fileName.endsWith(QLatin1String(".cdf"), Qt::CaseInsensitive))
        thisFileType_ = kFileTypeCdf;
    else {
        openProblem_ = QStringLiteral("the name ends neither in .cef nor in .cdf");
        return kStatusFail;
    }
    const QFileInfo info(fileName);
    // Tells a missing path, a directory and any other non-regular file (such as a device) apart in
    // the reason.
    if (!info.isFile()) {
        openProblem_ = !info.exists() ? QStringLiteral("no such file")
                       : info.isDir() ? QStringLiteral("is a directory")
                                      : QStringLiteral("is not a regular file");
        return kStatusFail;
    }
    reader_ = thisFileType_ == kFileTypeCef ? makeCefReader() : makeCdfReader();
    // A null reader fails without a reason in openProblem_.
    if (reader_ == nullptr)
        return kStatusFail;
    const int status = reader_->open(fileName);
    if (status != kStatusOk) {
        // The reason is copied before the reader is dropped, because readProblem falls back to
        // openProblem_ only when no reader exists.
        openProblem_ = reader_->readProblem();
        reader_.reset();
    }
    return status;
}

void ReadFile::close() {
    if (reader_ != nullptr) {
        reader_->close();
        reader_.reset();
    }
}

// Every accessor answers a failure value when no file is open rather than crashing.
int ReadFile::readHeader() {
    return reader_ ? reader_->readHeader() : kStatusFail;
}
int ReadFile::getNumVariables() const {
    return reader_ ? reader_->getNumVariables() : 0;
}
QString ReadFile::getVariableName(int i) const {
    return reader_ ? reader_->getVariableName(i) : QStringLiteral("NULL");
}
QString ReadFile::getVariableUnits(int i) const {
    return reader_ ? reader_->getVariableUnits(i) : QStringLiteral("NULL");
}
QString ReadFile::getVariableProperty(int i) const {
    return reader_ ? reader_->getVariableProperty(i) : QStringLiteral("NULL");
}
QString ReadFile::getPARAMETER_TYPE(int i) const {
    return reader_ ? reader_->getPARAMETER_TYPE(i) : QStringLiteral("NULL");
}
int ReadFile::getVariableDimension(int i) const {
    return reader_ ? reader_->getVariableDimension(i) : 0;
}
int ReadFile::getVariableSize(int i, int j) const {
    return reader_ ? reader_->getVariableSize(i, j) : -1;
}
int ReadFile::getVariableType(int i) const {
    return reader_ ? reader_->getVariableType(i) : -1;
}
double ReadFile::getVariableFill(int i) const {
    // The same value the CEF reader gives for a fill that is not a number.
    return reader_ ? reader_->getVariableFill(i) : -3.4e38;
}
int ReadFile::getVariableNumber(const QString& name) const {
    return reader_ ? reader_->getVariableNumber(name) : kStatusFail;
}
int ReadFile::getValueCount(int i) const {
    return reader_ ? reader_->getValueCount(i) : 0;
}
QString ReadFile::getTimeBegin() const {
    return reader_ ? reader_->getTimeBegin() : QStringLiteral("NULL");
}
QString ReadFile::getTimeEnd() const {
    return reader_ ? reader_->getTimeEnd() : QStringLiteral("NULL");
}
QString ReadFile::getDATASET_ID() const {
    return reader_ ? reader_->getDATASET_ID() : QStringLiteral("NULL");
}
QString ReadFile::getDATASET_TITLE() const {
    return reader_ ? reader_->getDATASET_TITLE() : QStringLiteral("NULL");
}
QString ReadFile::getLOGICAL_SOURCE() const {
    return reader_ ? reader_->getLOGICAL_SOURCE() : QStringLiteral("NULL");
}
QString ReadFile::getGlobalAttr(const QString& name) const {
    return reader_ ? reader_->getGlobalAttr(name) : QString();
}
QString ReadFile::getVariableAttr(int i, const QString& name) const {
    return reader_ ? reader_->getVariableAttr(i, name) : QString();
}
QStringList ReadFile::missingIncludes() const {
    return reader_ ? reader_->missingIncludes() : QStringList();
}

// While a reader exists, its own problem is reported; otherwise the reason the last open was
// refused, which close leaves in place.
QString ReadFile::readProblem() const {
    return reader_ ? reader_->readProblem() : openProblem_;
}

int ReadFile::readRecord(bool updateNext) {
    return reader_ ? reader_->readRecord(updateNext) : kStatusFail;
}
int ReadFile::getDataValue(int i, int16_t* v) {
    return reader_ ? reader_->getDataValue(i, v) : kStatusFail;
}
int ReadFile::getDataValue(int i, int* v) {
    return reader_ ? reader_->getDataValue(i, v) : kStatusFail;
}
int ReadFile::getDataValue(int i, float* v) {
    return reader_ ? reader_->getDataValue(i, v) : kStatusFail;
}
int ReadFile::getDataValue(int i, double* v) {
    return reader_ ? reader_->getDataValue(i, v) : kStatusFail;
}
int ReadFile::getDataValue(int i, QString* v) {
    return reader_ ? reader_->getDataValue(i, v) : kStatusFail;
}
int ReadFile::getDataEpoch(int i, QString* v) {
    return reader_ ? reader_->getDataEpoch(i, v) : kStatusFail;
}
int ReadFile::getDataValueDelta(int i, int which, float* v) {
    return reader_ ? reader_->getDataValueDelta(i, which, v) : kStatusFail;
}

int quickCheckFileType(const char* fileName) {
    if (fileName == nullptr)
        return kProductUnknown;
    const QString name = QString::fromLocal8Bit(fileName);
    if (!name.endsWith(QLatin1String(".cef"), Qt::CaseInsensitive) &&
        !name.endsWith(QLatin1String(".cdf"), Qt::CaseInsensitive))
        return kProductUnknown;
    ReadFile file;
    if (file.open(name) != kStatusOk)
        return kProductUnknown;
    // The status is ignored, so whatever identity the reader reports after a failed header check
    // is still used.
    file.readHeader();
    QString id = file.getDATASET_ID();
    // Only an empty text falls back to LOGICAL_SOURCE; a "NULL" answer does not.
    if (id.isEmpty())
        id = file.getLOGICAL_SOURCE();
    file.close();
    return checkForFileType(id);
}
