#pragma once

// Turns the headers of a tree of archive files into a plan.

#include "batch/archive_file.h"
#include "batch/batch_plan.h"

#include <vector>

// One task per spacecraft and distribution interval: a LEEA and a HEEA file whose spans overlap
// make one task, any other distribution file a task of its own. Each task takes the potential,
// field and attitude files of its spacecraft that overlap it most. Left out, with the reason:
// files whose header is of no use, older versions of a product where a newer one overlaps them,
// support files no task takes, and intervals missing a file the options need.
void planTasks(const std::vector<ArchiveFile>& files, const InputNeeds& needs, BatchPlan* plan);

// The short product name of a distribution dataset: C1_CP_TRN_3DXPH_PSD gives 3DXPH.
QString shortProductName(const QString& datasetId);
