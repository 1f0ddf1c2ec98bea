/*
 * Builds the archive client that the settings choose: the legacy client only when the backend is
 * exactly "legacy", and the CSA client otherwise. Both clients then get the settings' limits.
 */
#include "download/archive_client_factory.h"

#include "download/csa_client.h"
#include "download/legacy_client.h"

#include <QUrl>

std::unique_ptr<ArchiveClient> makeArchiveClient(const ArchiveSettings& settings, QObject* parent) {
    std::unique_ptr<ArchiveClient> client;
    if (settings.backend == QLatin1String("legacy")) {
        auto legacy = std::make_unique<LegacyClient>(parent);
        legacy->setArchive(settings);
        client = std::move(legacy);
    } else {
        auto csa = std::make_unique<CsaClient>(parent);
        const QUrl base(settings.csaUrl);
        // A URL that fails to parse, or one without a host, leaves the CSA client at its own base
        // address.
        if (base.isValid() && !base.host().isEmpty())
            csa->setBaseUrl(base);
        client = std::move(csa);
    }
    client->setLimits(settings.limits);
    return client;
}
