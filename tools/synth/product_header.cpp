/*
 * Builds archive file names, each product's time span and the header block common to every
 * generated CEF file. productSpan widens or shifts the run's span for each product. The potential
 * file uses the padded sample range, the auxiliary file uses its record centres ±30 s, and the
 * sensor products are shifted by the configured LEEA or HEEA offset. writeCommonHeader writes the
 * global metadata in a fixed order from a FileIdentity.
 */
#include "tools/synth/product_files.h"
#include "tools/synth/synth_time.h"

#include <cmath>

namespace synth {

QString archiveFileName(const QString& datasetId, int64_t beginMillis, int64_t endMillis) {
    char stamp[40];
    // formatFileStamp returns the end of what it wrote, so the two stamps and the '_' between them
    // are packed into one buffer.
    char* p = formatFileStamp(beginMillis, stamp);
    *p++ = '_';
    p = formatFileStamp(endMillis, p);
    return datasetId + QStringLiteral("__") + QString::fromLatin1(stamp, int(p - stamp)) +
           QStringLiteral("_V01.cef");
}

void potentialSampleRange(const Timeline& timeline, double* from, double* to) {
    // Samples lie at half-cadence offsets, so padding by one cadence beyond the engine's 8 s
    // window leaves a sample on the far side of every point it may look at.
    const double margin = 8.0 + timeline.config().potentialCadence;
    *from = -margin;
    *to = timeline.runLength() + margin;
}

void productSpan(const Timeline& timeline, Product product, int64_t* begin, int64_t* end) {
    const SynthConfig& c = timeline.config();
    double from = 0.0;
    double to = timeline.runLength();
    if (product == Product::Potential) {
        potentialSampleRange(timeline, &from, &to);
    } else if (product == Product::Aux) {
        // The ±30 s is half of the 60 s aux record spacing, matching the fixed half interval the
        // aux writer puts on each record.
        from = timeline.auxRecordCentre(0.0) - 30.0;
        to = timeline.auxRecordCentre(to) + 30.0;
    } else if (productSensor(product) == kSensorHeea) {
        from += c.heeaOffset;
        to += c.heeaOffset;
    } else if (productSensor(product) == kSensorLeea) {
        from += c.leeaOffset;
        to += c.leeaOffset;
    }
    *begin = timeline.millisAt(from);
    *end = timeline.millisAt(to);
}

void writeCommonHeader(CefHeader& h, const FileIdentity& id) {
    h.comment("CEF file written by toranmoments-synth: synthetic data of a known plasma, not a "
              "measurement.");
    h.quoted("FILE_NAME", id.fileName.toStdString());
    h.quoted("FILE_FORMAT_VERSION", "CEF-2.0");
    h.quoted("END_OF_RECORD_MARKER", "$");
    QString logical = id.fileName;
    // Dropping the last four characters, the ".cef" extension of an archive file name, leaves the
    // logical file id.
    logical.chop(4);
    h.meta("LOGICAL_FILE_ID", {logical.toStdString()});
    h.meta("VERSION_NUMBER", {"01"});
    h.meta("MISSION", {"Cluster"});
    // The observatory and experiment blocks come before any block whose name begins with theirs.
    h.meta("OBSERVATORY", {id.observatory});
    h.meta("EXPERIMENT", {id.experiment});
    h.meta("DATASET_ID", {id.datasetId.toStdString()});
    h.meta("DATASET_TITLE", {id.title});
    h.meta("FILE_TYPE", {"cef"});
    h.meta("PROCESSING_LEVEL", {"Calibrated"});
    char span[64];
    char* p = formatIsoTime(id.beginMillis, span);
    *p++ = '/';
    p = formatIsoTime(id.endMillis, p);
    // The span is written as begin/end, two ISO times joined by '/'.
    h.metaTyped("FILE_TIME_SPAN", "ISO_TIME_RANGE", std::string_view(span, std::size_t(p - span)));
}

} // namespace synth
