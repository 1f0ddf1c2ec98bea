#pragma once

// The generator's entry for programs and tests: writes every product of a configuration and the
// truth file into a folder.

#include "tools/synth/synth_config.h"

#include <QString>
#include <QStringList>

namespace synth {

// Paths of the files of one run (empty where the product was not asked for).
struct SynthOutputs {
    QString heea3d, leea3d, heea3dr, leea3dr, pitch, potential, field, aux;
    QString truth;
    QStringList all; // every data file, in the order written
    QString path(Product product) const;
};

// Writes the products and the truth file into `outDir` (created when missing). Returns 100, or
// -100 with the reason in `error` (invalid configuration, a file that cannot be written).
int writeProducts(const SynthConfig& config, const QString& outDir, SynthOutputs* files,
                  QString* error = nullptr);

} // namespace synth
