/*
 * Loads, saves and checks the archive connection settings under "download/" keys. Loading starts
 * from ArchiveSettings' defaults and keeps each stored value only when it passes its own check;
 * the limits come from loadArchiveLimits. passwordMayTravel decides whether a password-carrying
 * query may go to a scheme and host.
 */
#include "download/archive_settings.h"

#include <QHostAddress>
#include <QSettings>
#include <QUrl>

ArchiveSettings loadArchiveSettings(QSettings& settings) {
    ArchiveSettings archive;
    const QString host = settings.value("download/host").toString().trimmed();
    if (!host.isEmpty())
        archive.host = host;
    bool ok = false;
    const int port = settings.value("download/port").toInt(&ok);
    // Only ports 1 to 65535 are taken; 0, 70000 or a non-number keep the default.
    if (ok && port > 0 && port < 65536)
        archive.port = port;
    const QString scheme = settings.value("download/scheme").toString().trimmed().toLower();
    // The value is trimmed and lowercased first, so "HTTPS" is kept as "https"; any other scheme
    // keeps the default.
    if (scheme == "http" || scheme == "https")
        archive.scheme = scheme;
    const QString backend = settings.value("download/backend").toString().trimmed().toLower();
    if (backend == "csa" || backend == "legacy")
        archive.backend = backend;
    const QUrl csa(settings.value("download/csa-url").toString().trimmed(), QUrl::StrictMode);
    // The URL must parse strictly and have a host and an http or https scheme; it is stored in its
    // normalized toString() form.
    if (csa.isValid() && !csa.host().isEmpty() &&
        (csa.scheme() == "https" || csa.scheme() == "http"))
        archive.csaUrl = csa.toString();
    archive.limits = loadArchiveLimits(settings);
    return archive;
}

void saveArchiveSettings(QSettings& settings, const ArchiveSettings& archive) {
    settings.setValue("download/host", archive.host);
    settings.setValue("download/port", archive.port);
    settings.setValue("download/scheme", archive.scheme);
    settings.setValue("download/backend", archive.backend);
    settings.setValue("download/csa-url", archive.csaUrl);
    saveArchiveLimits(settings, archive.limits);
}

bool passwordMayTravel(const QString& scheme, const QString& host) {
    if (scheme == QLatin1String("https"))
        return true;
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
