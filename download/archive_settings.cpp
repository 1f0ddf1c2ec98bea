#include "download/archive_settings.h"

#include <QSettings>

ArchiveSettings loadArchiveSettings(QSettings& settings) {
    ArchiveSettings archive;
    const QString host = settings.value("download/host").toString().trimmed();
    if (!host.isEmpty())
        archive.host = host;
    bool ok = false;
    const int port = settings.value("download/port").toInt(&ok);
    if (ok && port > 0 && port < 65536)
        archive.port = port;
    return archive;
}

void saveArchiveSettings(QSettings& settings, const ArchiveSettings& archive) {
    settings.setValue("download/host", archive.host);
    settings.setValue("download/port", archive.port);
}
