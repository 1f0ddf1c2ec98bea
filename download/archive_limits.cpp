/*
 * Loads and saves the four archive limits under "download/" keys of QSettings. Loading starts from
 * the struct's defaults, and each stored value replaces its default only when it is a positive
 * number.
 */
#include "download/archive_limits.h"

#include <QSettings>

namespace {

template <typename T> void readPositive(QSettings& settings, const char* key, T* value) {
    bool ok = false;
    // A missing key gives ok false; every value is read as a double and then cast, so "2.5" for
    // maxEntries becomes 2, and "0" or "-3" keep the default.
    const double read = settings.value(QLatin1String(key)).toDouble(&ok);
    if (ok && read > 0)
        *value = static_cast<T>(read);
}

} // namespace

ArchiveLimits loadArchiveLimits(QSettings& settings) {
    ArchiveLimits limits;
    readPositive(settings, "download/max-download-bytes", &limits.maxDownloadBytes);
    readPositive(settings, "download/max-unpacked-bytes", &limits.maxUnpackedBytes);
    readPositive(settings, "download/max-entries", &limits.maxEntries);
    readPositive(settings, "download/max-inflate-ratio", &limits.maxInflateRatio);
    return limits;
}

void saveArchiveLimits(QSettings& settings, const ArchiveLimits& limits) {
    // All four are written, so a later load reads back the same limits.
    settings.setValue("download/max-download-bytes", limits.maxDownloadBytes);
    settings.setValue("download/max-unpacked-bytes", limits.maxUnpackedBytes);
    settings.setValue("download/max-entries", limits.maxEntries);
    settings.setValue("download/max-inflate-ratio", limits.maxInflateRatio);
}
