#pragma once

// The truth of a run as JSON: the settings, the files written and, per spin, the plasma and its
// exact moments in GSE and the other frames, with the potential, field and attitude used.

#include "tools/synth/synth_timeline.h"

#include <QString>
#include <utility>
#include <vector>

namespace synth {

int writeTruthFile(const Timeline& timeline, const std::vector<std::pair<Product, QString>>& files,
                   const QString& path, QString* error);

} // namespace synth
