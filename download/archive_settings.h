#pragma once

#include <QString>

class QSettings;

// Where the archive's query service lives. Only the host and port are kept: the user's
// password is never written to the settings store.
struct ArchiveSettings {
    QString host = QStringLiteral("caa.estec.esa.int");
    int port = 80;
};

// Reads "download/host" and "download/port"; missing or unusable values keep the defaults.
ArchiveSettings loadArchiveSettings(QSettings& settings);
void saveArchiveSettings(QSettings& settings, const ArchiveSettings& archive);
