#pragma once

#include "download/archive_limits.h"

#include <QString>

class QSettings;

// Where the archives live and what a download may bring. Only addresses and limits are kept:
// the user's password is never written to the settings store.
struct ArchiveSettings {
    // The older query service, which logs in with the password in its query: HTTPS.
    QString host = QStringLiteral("caa.estec.esa.int");
    int port = 443;
    QString scheme = QStringLiteral("https");
    // "csa" (the Cluster Science Archive, the default) or "legacy" (the query service above).
    QString backend = QStringLiteral("csa");
    QString csaUrl = QStringLiteral("https://csa.esac.esa.int");
    ArchiveLimits limits;
};

// Reads the "download/..." keys (host, port, scheme, backend, csa-url and the limits); missing or
// unusable values keep the defaults.
ArchiveSettings loadArchiveSettings(QSettings& settings);
void saveArchiveSettings(QSettings& settings, const ArchiveSettings& archive);

// A password travels only encrypted, or to a test archive on this machine (a loopback host).
bool passwordMayTravel(const QString& scheme, const QString& host);
