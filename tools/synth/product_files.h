#pragma once

// Writers of the individual archive products. Each returns 100 on success or -100 with a reason
// in `error`.

#include "tools/synth/cef_text.h"
#include "tools/synth/synth_timeline.h"

#include <QString>

namespace synth {

// File name in the archive's convention: <DATASET_ID>__<start>_<end>_V01.cef.
QString archiveFileName(const QString& datasetId, int64_t beginMillis, int64_t endMillis);

// Global metadata every generated file begins with.
struct FileIdentity {
    QString fileName;
    QString datasetId;
    std::string title;
    std::string observatory;
    std::string experiment;
    int64_t beginMillis = 0;
    int64_t endMillis = 0;
};
void writeCommonHeader(CefHeader& header, const FileIdentity& id);

int writeDistributionFile(const Timeline& timeline, Product product, const QString& path,
                          QString* error);
int writePotentialFile(const Timeline& timeline, const QString& path, QString* error);
int writeFieldFile(const Timeline& timeline, const QString& path, QString* error);
int writeAuxFile(const Timeline& timeline, const QString& path, QString* error);

// Seconds after the start between which potential samples are written: the spins' span with a
// margin on each side, so that every sector of the first and last spins has samples around it
// (the engine looks 8 s beyond a spin and interpolates between the samples on either side).
void potentialSampleRange(const Timeline& timeline, double* from, double* to);

// Time span a product's file covers (its records' intervals), in milliseconds since 1970.
void productSpan(const Timeline& timeline, Product product, int64_t* begin, int64_t* end);

} // namespace synth
