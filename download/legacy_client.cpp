/*
 * Adapts the older query service to ArchiveClient. download checks the credentials and sorts the
 * product codes into the query's slots. downloadDataPrep turns them into a query, which the owned
 * ArchiveDownload runs. Its finished signal comes back through onFinished as an ArchiveResult, and
 * its progress signal is passed straight through.
 */
#include "download/legacy_client.h"

#include "download/archive_download.h"
#include "download/archive_query.h"
#include "vocabulary/vocabulary.h"

#include <QTimer>

// Both ends are converted to UTC, so 1 Feb 2001 00:00 to 2 Feb 00:00 UTC gives
// "2001-02-01T00:00:00Z/2001-02-02T00:00:00Z".
QString legacyTimeRange(const QDateTime& start, const QDateTime& end) {
    const QString form = QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");
    return start.toUTC().toString(form) + "/" + end.toUTC().toString(form);
}

LegacyClient::LegacyClient(QObject* parent)
    : ArchiveClient(parent), download_(new ArchiveDownload(this)) {
    connect(download_, &ArchiveDownload::finished, this, &LegacyClient::onFinished);
    connect(download_, &ArchiveDownload::progress, this, &ArchiveClient::progress);
}

void LegacyClient::setArchive(const ArchiveSettings& archive) {
    download_->setArchive(archive);
}

void LegacyClient::setTransferTimeout(int ms) {
    download_->setTimeout(ms);
}

void LegacyClient::setLimits(const ArchiveLimits& limits) {
    download_->setLimits(limits);
}

void LegacyClient::refuse(const QString& text) {
    // Queued, so finished is never emitted from inside download(), and busy_ is left unchanged.
    QTimer::singleShot(0, this, [this, text] {
        ArchiveResult result;
        result.errorText = text;
        emit finished(result);
    });
}

void LegacyClient::download(const ArchiveRequest& request) {
    if (busy_) {
        refuse(QStringLiteral("Another archive request is still running"));
        return;
    }
    if (!credentialsAcceptable(request.userName, request.password)) {
        refuse(QStringLiteral("You must set a CAA username and password"));
        return;
    }
    // Slots by kind, in the query's order; a third distribution code has no slot.
    QString toran[2];
    QString potential, aux, field;
    int distributions = 0;
    for (const QString& code : request.productCodes) {
        // Spacecraft 1 is used only to learn the kind of product from the identifier. A later code
        // of the same kind replaces an earlier one, and codes of no known kind are dropped.
        const QString id = datasetIdForCode(code, 1);
        if (id.contains(QLatin1String("_TRN_")) && distributions < 2)
            toran[distributions++] = code;
        else if (id.contains(QLatin1String("_EFW_")))
            potential = code;
        else if (id.contains(QLatin1String("_AUX")))
            aux = code;
        else if (id.contains(QLatin1String("_FGM_")))
            field = code;
    }
    const QString spacecraft = QStringLiteral("C%1").arg(request.spacecraft);
    QString query;
    const int code = downloadDataPrep(spacecraft, toran[0], toran[1], potential, aux, field,
                                      legacyTimeRange(request.start, request.end), request.userName,
                                      request.password, &query);
    if (code != kStatusOk) {
        refuse(statusMessage(code));
        return;
    }
    // Set only after the query is built, so none of the refusals above leaves the client busy.
    busy_ = true;
    download_->setOutputDirectory(request.targetDirectory);
    download_->start(query); // a refusal at the start still ends in finished
}

void LegacyClient::queryInventory(const ArchiveRequest&) {
    QTimer::singleShot(0, this, [this] {
        InventoryResult result;
        result.errorText = QStringLiteral("The legacy archive offers no inventory");
        emit inventoryFinished(result);
    });
}

void LegacyClient::abort() {
    download_->abort();
}

void LegacyClient::onFinished(int status) {
    // Cleared before emitting, so a slot that starts a new download from finished is not refused.
    busy_ = false;
    const DownloadResult& done = download_->result();
    ArchiveResult result;
    result.status = status;
    result.files = done.files;
    result.failedEntries = done.failedEntries;
    result.errorText = status == kStatusOk ? QString() : done.errorLines.join(QStringLiteral(": "));
    // Transient only when the first error line is exactly the timeout text.
    result.transient = done.errorLines.value(0) == QLatin1String("The CAA did not answer in time");
    emit finished(result);
}
