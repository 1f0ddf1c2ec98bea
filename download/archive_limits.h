#pragma once

#include <QtGlobal>

class QSettings;

// Bounds on what one download may bring onto the disk. A reply or an archive past any of them is
// refused and whatever it had written is removed: a broken or hostile archive must not fill the
// disk, and one data day of every product fits far inside them.
struct ArchiveLimits {
    qint64 maxDownloadBytes = qint64(4) << 30; // compressed reply
    qint64 maxUnpackedBytes = qint64(16) << 30;
    int maxEntries = 10000;
    // Unpacked bytes per compressed byte; deflate gives at most about 1030, real archive data
    // far less. Checked once an entry (a zip member, or a whole tar stream) passes
    // kRatioFloorBytes, so that small, highly regular files are not refused.
    double maxInflateRatio = 200.0;
    static constexpr qint64 kRatioFloorBytes = qint64(1) << 20;
};

// Reads "download/max-download-bytes", "download/max-unpacked-bytes", "download/max-entries" and
// "download/max-inflate-ratio"; missing or non-positive values keep the defaults.
ArchiveLimits loadArchiveLimits(QSettings& settings);
void saveArchiveLimits(QSettings& settings, const ArchiveLimits& limits);
