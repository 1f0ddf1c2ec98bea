/*
 * Writes each requested product of a configuration as an archive file in one folder, then the
 * truth file that lists them. writeProducts validates the configuration, builds one Timeline
 * shared by all products, names each file from its product's span and dataset id, and sends it
 * through writeOne to the matching writer. For CDF output it converts the CEF file and deletes it.
 * slot maps a Product to its SynthOutputs field, so a filled field both records the path and marks
 * a repeated request.
 */
#include "tools/synth/synth_run.h"
#include "tools/synth/cdf_conversion.h"
#include "tools/synth/product_files.h"
#include "tools/synth/truth_file.h"
#include "vocabulary/status_codes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace synth {

// Returns the stored path, empty when the product was not written; the final return only serves a
// value outside the enumerators.
QString SynthOutputs::path(Product product) const {
    switch (product) {
    case Product::Heea3d:
        return heea3d;
    case Product::Leea3d:
        return leea3d;
    case Product::Heea3dr:
        return heea3dr;
    case Product::Leea3dr:
        return leea3dr;
    case Product::Pitch:
        return pitch;
    case Product::Potential:
        return potential;
    case Product::Field:
        return field;
    case Product::Aux:
        return aux;
    }
    return {};
}

namespace {

// Same mapping as SynthOutputs::path, but as a pointer so writeProducts can both test and fill the
// field.
QString* slot(SynthOutputs* out, Product product) {
    switch (product) {
    case Product::Heea3d:
        return &out->heea3d;
    case Product::Leea3d:
        return &out->leea3d;
    case Product::Heea3dr:
        return &out->heea3dr;
    case Product::Leea3dr:
        return &out->leea3dr;
    case Product::Pitch:
        return &out->pitch;
    case Product::Potential:
        return &out->potential;
    case Product::Field:
        return &out->field;
    case Product::Aux:
        return &out->aux;
    }
    return nullptr;
}

// Potential, field and aux have their own writers; every other product goes to
// writeDistributionFile, which is also given the product.
int writeOne(const Timeline& tl, Product product, const QString& path, QString* error) {
    switch (product) {
    case Product::Potential:
        return writePotentialFile(tl, path, error);
    case Product::Field:
        return writeFieldFile(tl, path, error);
    case Product::Aux:
        return writeAuxFile(tl, path, error);
    default:
        return writeDistributionFile(tl, product, path, error);
    }
}

} // namespace

int writeProducts(const SynthConfig& config, const QString& outDir, SynthOutputs* files,
                  QString* error) {
    QString ignored;
    // Falling back to locals lets the rest write the reason and paths unconditionally, whether or
    // not the caller passed pointers.
    QString& why = error != nullptr ? *error : ignored;
    SynthOutputs local;
    SynthOutputs& out = files != nullptr ? *files : local;
    // Cleared first so a reused SynthOutputs keeps no paths from an earlier call, even when this
    // run fails.
    out = SynthOutputs{};
    why = validateConfig(config);
    if (!why.isEmpty())
        return kStatusFail;
    if (!QDir().mkpath(outDir)) {
        why = QStringLiteral("cannot create the folder ") + outDir;
        return kStatusFail;
    }
    const QDir dir(outDir);
    const Timeline timeline(config);
    std::vector<std::pair<Product, QString>> written;
    for (Product product : config.products) {
        if (!slot(&out, product)->isEmpty())
            continue; // asked for twice
        int64_t begin, end;
        productSpan(timeline, product, &begin, &end);
        QString name = archiveFileName(datasetId(product, config.spacecraft), begin, end);
        QString path = dir.filePath(name);
        if (writeOne(timeline, product, path, &why) != kStatusOk)
            return kStatusFail;
        if (config.format == OutputFormat::Cdf) {
            // The CDF is made from the CEF file, which is then removed.
            QString cdfName = name;
            // Replaces the last four characters, the CEF extension, so X.cef becomes X.cdf.
            cdfName.replace(cdfName.size() - 4, 4, QStringLiteral(".cdf"));
            const QString cdfPath = dir.filePath(cdfName);
            const int status = convertCefToCdf(path, cdfPath, config.cdfTimeType, &why);
            // The CEF file is removed whether or not conversion succeeded.
            QFile::remove(path);
            if (status != kStatusOk)
                return kStatusFail;
            path = cdfPath;
            name = cdfName;
        }
        *slot(&out, product) = path;
        out.all << path;
        // written keeps bare file names, not full paths, for the truth file's files list.
        written.emplace_back(product, name);
    }
    // Without an explicit path the truth file sits beside the data, named after the first file
    // written; A.cdf gives A__truth.json.
    out.truth = config.truthFile.isEmpty()
                    ? dir.filePath(QFileInfo(out.all.first()).completeBaseName() +
                                   QStringLiteral("__truth.json"))
                    : config.truthFile;
    return writeTruthFile(timeline, written, out.truth, &why);
}

} // namespace synth
