/*
 * Turns scanned headers into a plan. planTasks drops files with a problem, keeps the newest
 * version where versions of a dataset overlap, and groups distribution files per spacecraft,
 * pairing each HEEA with the LEEA that overlaps it most. Each group then takes the potential,
 * field and attitude files that overlap it most. A group that lacks a needed file goes to leftOut
 * with the reason, as does a support file that no task takes. The tasks end sorted by spacecraft,
 * start and name.
 */
#include "batch/make_plan.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <map>

namespace {

// Newer first: a longer run of digits is a larger number, else the texts compare as numbers do.
bool newerVersion(const QString& a, const QString& b) {
    // An empty version counts as 0. Same-length texts compare as text, so 10 is newer than 09, and
    // a longer text wins outright.
    const QString x = a.isEmpty() ? QStringLiteral("0") : a;
    const QString y = b.isEmpty() ? QStringLiteral("0") : b;
    if (x.size() != y.size())
        return x.size() > y.size();
    return x > y;
}

QString intervalText(qint64 begin, qint64 end) {
    return millisToIsoText(begin) + QStringLiteral(" to ") + millisToIsoText(end);
}

// Keeps the newest version of each product where versions overlap in time.
std::vector<const ArchiveFile*> newestVersions(const std::vector<const ArchiveFile*>& usable,
                                               std::vector<LeftOut>* leftOut) {
    std::vector<const ArchiveFile*> sorted = usable;
    // Within a dataset the newest version comes first, so the greedy pass below keeps it. An older
    // file that overlaps a kept one at all is dropped whole.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ArchiveFile* a, const ArchiveFile* b) {
        if (a->datasetId != b->datasetId)
            return a->datasetId < b->datasetId;
        if (a->version != b->version)
            return newerVersion(a->version, b->version);
        return a->path < b->path;
    });
    std::vector<const ArchiveFile*> kept;
    for (const ArchiveFile* file : sorted) {
        const auto newer = std::find_if(kept.begin(), kept.end(), [&](const ArchiveFile* k) {
            return k->datasetId == file->datasetId && k->overlaps(file->beginMs, file->endMs);
        });
        if (newer == kept.end()) {
            kept.push_back(file);
            continue;
        }
        // The same version means a duplicate file; anything else is an older version.
        const QString reason =
            (*newer)->version == file->version
                ? QStringLiteral("same product, version and time as %1, which is used")
                      .arg((*newer)->path)
                : QStringLiteral("version %1 is superseded by version %2 (%3)")
                      .arg(file->version.isEmpty() ? QStringLiteral("(none)") : file->version,
                           (*newer)->version, (*newer)->path);
        leftOut->push_back({file->path, reason});
    }
    // Ordering by start lets the groups and tasks built later follow time.
    std::sort(kept.begin(), kept.end(), [](const ArchiveFile* a, const ArchiveFile* b) {
        if (a->beginMs != b->beginMs)
            return a->beginMs < b->beginMs;
        return a->path < b->path;
    });
    return kept;
}

qint64 overlapOf(const ArchiveFile& file, qint64 begin, qint64 end) {
    // The length of the common part, or 0 when the spans are disjoint or only touch. For example,
    // a file from 10 to 20 and an interval from 15 to 30 give 5.
    return std::max<qint64>(0, std::min(file.endMs, end) - std::max(file.beginMs, begin));
}

// The distribution files of one spacecraft grouped into the files of each task.
std::vector<std::vector<const ArchiveFile*>>
groupDistributions(const std::vector<const ArchiveFile*>& files) {
    std::vector<const ArchiveFile*> leea, heea;
    std::vector<std::vector<const ArchiveFile*>> groups;
    for (const ArchiveFile* file : files) {
        if (file->role == FileRole::Leea)
            leea.push_back(file);
        else if (file->role == FileRole::Heea)
            heea.push_back(file);
        else
            groups.push_back({file});
    }
    std::vector<bool> leeaTaken(leea.size(), false);
    // HEEA files are taken in start order. Each one claims the untaken LEEA with the largest
    // positive overlap, and the strict comparison keeps the earlier LEEA on ties. Pitch files,
    // unmatched HEEA files and leftover LEEA files each form a group alone.
    for (const ArchiveFile* h : heea) {
        int best = -1;
        qint64 bestOverlap = 0;
        for (std::size_t i = 0; i < leea.size(); ++i) {
            const qint64 overlap = overlapOf(*leea[i], h->beginMs, h->endMs);
            if (!leeaTaken[i] && overlap > bestOverlap) {
                best = int(i);
                bestOverlap = overlap;
            }
        }
        if (best < 0) {
            groups.push_back({h});
        } else {
            leeaTaken[std::size_t(best)] = true;
            groups.push_back({h, leea[std::size_t(best)]});
        }
    }
    for (std::size_t i = 0; i < leea.size(); ++i) {
        if (!leeaTaken[i])
            groups.push_back({leea[i]});
    }
    return groups;
}

// The support file of a role that overlaps the interval most, or null.
const ArchiveFile* bestSupport(const std::vector<const ArchiveFile*>& files, FileRole role,
                               int spacecraft, qint64 begin, qint64 end) {
    const ArchiveFile* best = nullptr;
    qint64 bestOverlap = 0;
    for (const ArchiveFile* file : files) {
        if (file->role != role)
            continue;
        // An attitude file of all spacecraft (-100) serves any spacecraft.
        if (file->spacecraft != spacecraft &&
            !(role == FileRole::Attitude && file->spacecraft == -100))
            continue;
        const qint64 overlap = overlapOf(*file, begin, end);
        // A strict comparison, so a file with zero overlap is never chosen and the earliest file
        // wins a tie.
        if (overlap > bestOverlap) {
            best = file;
            bestOverlap = overlap;
        }
    }
    return best;
}

struct Candidate {
    PlanTask task;
    bool pitch = false;
    bool hasLeea = false, hasHeea = false;
};

Candidate makeCandidate(const std::vector<const ArchiveFile*>& group, const QString& ending) {
    Candidate c;
    // All files of a group share one spacecraft, and the task spans from the earliest begin to the
    // latest end among them.
    c.task.spacecraft = group.front()->spacecraft;
    c.task.beginMs = group.front()->beginMs;
    c.task.endMs = group.front()->endMs;
    QStringList products;
    for (const ArchiveFile* file : group) {
        c.task.distributions << file->path;
        c.task.beginMs = std::min(c.task.beginMs, file->beginMs);
        c.task.endMs = std::max(c.task.endMs, file->endMs);
        products << shortProductName(file->datasetId);
        c.pitch = c.pitch || file->role == FileRole::Pitch;
        c.hasLeea = c.hasLeea || file->role == FileRole::Leea;
        c.hasHeea = c.hasHeea || file->role == FileRole::Heea;
    }
    // For example, a dataset ending _TRN_ABC_PSD on spacecraft 2 gives C2_TRN_MOMENTS_ABC__<begin
    // stamp>_<end stamp>, written under C2/<year of begin in UTC>/.
    c.task.name = QStringLiteral("C%1_TRN_MOMENTS_%2__%3_%4")
                      .arg(c.task.spacecraft)
                      .arg(products.join(QLatin1Char('-')), millisToStamp(c.task.beginMs),
                           millisToStamp(c.task.endMs));
    const int year = QDateTime::fromMSecsSinceEpoch(c.task.beginMs, QTimeZone::utc()).date().year();
    c.task.output =
        QStringLiteral("C%1/%2/%3.%4").arg(c.task.spacecraft).arg(year).arg(c.task.name, ending);
    return c;
}

// Adds the support file of a role to the task; false with the reason when it is needed and none
// covers the task.
bool attachSupport(const std::vector<const ArchiveFile*>& files, FileRole role, bool needed,
                   const QString& why, PlanTask* task, QString* target,
                   std::vector<const ArchiveFile*>* used, QString* reason) {
    const ArchiveFile* file =
        bestSupport(files, role, task->spacecraft, task->beginMs, task->endMs);
    if (file == nullptr) {
        // A missing optional file is not an error: the task goes on with that path left empty.
        if (needed)
            *reason = QStringLiteral("no %1 file covers %2: %3")
                          .arg(roleName(role), intervalText(task->beginMs, task->endMs), why);
        return !needed;
    }
    *target = file->path;
    used->push_back(file);
    // Partial cover is noted, with the covered part clipped to the task's interval.
    if (file->beginMs > task->beginMs || file->endMs < task->endMs)
        task->notes << QStringLiteral("the %1 file covers only %2")
                           .arg(roleName(role), intervalText(std::max(file->beginMs, task->beginMs),
                                                             std::min(file->endMs, task->endMs)));
    return true;
}

} // namespace

QString shortProductName(const QString& datasetId) {
    // The lazy match lets the optional _PSD at the end be cut off. An identifier without _TRN_ is
    // returned unchanged.
    static const QRegularExpression pattern(QStringLiteral("_TRN_(.+?)(_PSD)?$"));
    const QRegularExpressionMatch match = pattern.match(datasetId);
    return match.hasMatch() ? match.captured(1) : datasetId;
}

void planTasks(const std::vector<ArchiveFile>& files, const InputNeeds& needs, BatchPlan* plan) {
    std::vector<const ArchiveFile*> usable;
    for (const ArchiveFile& file : files) {
        // The pointers kept here point into files, which must outlive the call; the plan itself
        // holds only copied paths.
        if (file.problem.isEmpty())
            usable.push_back(&file);
        else
            plan->leftOut.push_back({file.path, file.problem});
    }
    const std::vector<const ArchiveFile*> kept = newestVersions(usable, &plan->leftOut);

    // The map visits spacecraft in ascending order.
    std::map<int, std::vector<const ArchiveFile*>> distributionsOf;
    std::vector<const ArchiveFile*> support;
    for (const ArchiveFile* file : kept) {
        if (file->isDistribution())
            distributionsOf[file->spacecraft].push_back(file);
        else
            support.push_back(file);
    }

    const QString ending = outputEnding(plan->options);
    std::vector<const ArchiveFile*> used;
    for (const auto& [spacecraft, distributions] : distributionsOf) {
        for (const auto& group : groupDistributions(distributions)) {
            Candidate c = makeCandidate(group, ending);
            PlanTask& t = c.task;
            QString reason;
            // Pitch products skip the sensor checks, and when both sensors are missing only the
            // LEEA reason is given.
            if (!c.pitch && needs.leea && !c.hasLeea)
                reason = QStringLiteral("the sensor combination LEEA needs a LEEA distribution "
                                        "file, and none covers this interval");
            else if (!c.pitch && needs.heea && !c.hasHeea)
                reason = QStringLiteral("the sensor combination HEEA needs a HEEA distribution "
                                        "file, and none covers this interval");
            std::vector<const ArchiveFile*> taskUses;
            // A pitch-angle product is field-aligned already: of the support files only the
            // potential can be demanded.
            const bool fits =
                reason.isEmpty() &&
                attachSupport(support, FileRole::Potential, needs.potential, needs.potentialWhy, &t,
                              &t.potential, &taskUses, &reason) &&
                attachSupport(support, FileRole::Field, needs.field && !c.pitch, needs.fieldWhy, &t,
                              &t.field, &taskUses, &reason) &&
                attachSupport(support, FileRole::Attitude, needs.attitude && !c.pitch,
                              needs.attitudeWhy, &t, &t.attitude, &taskUses, &reason);
            if (!fits) {
                plan->leftOut.push_back({t.name, reason});
                continue;
            }
            used.insert(used.end(), taskUses.begin(), taskUses.end());
            plan->tasks.push_back(t);
        }
    }
    // Support files that no accepted task took are listed as left out, each with its role.
    for (const ArchiveFile* file : support) {
        if (std::find(used.begin(), used.end(), file) == used.end())
            plan->leftOut.push_back(
                {file->path, QStringLiteral("no distribution interval of its spacecraft takes this "
                                            "%1 file")
                                 .arg(roleName(file->role))});
    }
    // The final order is by spacecraft, then start, then name, whatever order the groups were
    // built in.
    std::stable_sort(plan->tasks.begin(), plan->tasks.end(),
                     [](const PlanTask& a, const PlanTask& b) {
                         if (a.spacecraft != b.spacecraft)
                             return a.spacecraft < b.spacecraft;
                         if (a.beginMs != b.beginMs)
                             return a.beginMs < b.beginMs;
                         return a.name < b.name;
                     });
}
