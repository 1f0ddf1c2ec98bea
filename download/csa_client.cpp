/*
 * Downloads or lists Cluster Science Archive data one data set at a time: download and
 * queryInventory check the request, turn its product codes into data set identifiers, and queue
 * startNext, which sends one GET per identifier. onReadyRead streams each reply into a hidden
 * temporary file or into memory under a size cap. onReplyFinished sorts out failures, then hands a
 * download to placeDataset or parses an inventory. Each data set ends in placeDataset or
 * datasetFailed, which advance next_ and call startNext again, until finishDownload or
 * finishInventory emits the single result. mode_ is the shared state that marks a request as
 * running.
 */
#include "download/csa_client.h"

#include "download/csa_query.h"
#include "download/tar_unpack.h"
#include "vocabulary/vocabulary.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Inventory replies are a few lines per day; anything far larger is not one.
constexpr qint64 kMaxInventoryBytes = 16 << 20;

// The test ignores case, so "X.CDF" counts. Other entries stay in the staging folder and are
// removed with it.
bool isDataFile(const QString& name) {
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".cdf")) || lower.endsWith(QLatin1String(".cef"));
}

// First words of an error page, for the message: tags dropped, blanks folded.
QString pageText(const QByteArray& head) {
    QString text = QString::fromUtf8(head);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    text.replace(tags, QStringLiteral(" "));
    text = text.simplified();
    return text.left(200);
}

// Accepts the gzip magic bytes or the POSIX "ustar" magic at offset 257 of a tar header. That
// needs 262 bytes, which the 512-byte head read in placeDataset provides. Anything else is treated
// as an error page.
bool looksLikeArchive(const QByteArray& head) {
    if (head.size() >= 2 && uchar(head[0]) == 0x1f && uchar(head[1]) == 0x8b)
        return true; // gzip
    return head.size() >= 262 && head.mid(257, 5) == "ustar";
}

} // namespace

QUrl CsaClient::defaultBaseUrl() {
    return QUrl(QStringLiteral("https://") + QLatin1String(kCsaDefaultHost));
}

CsaClient::CsaClient(QObject* parent)
    : ArchiveClient(parent), base_(defaultBaseUrl()), network_(new QNetworkAccessManager(this)) {
    // Redirects are followed only within the same scheme, host and port.
    network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

CsaClient::~CsaClient() {
    // Runs before the members are destroyed. Disconnecting first keeps the reply's finished signal
    // from reaching a half-destroyed client.
    dropReply();
}

// Checks run in order: spacecraft, interval, then each code. The first failure sets *error and
// returns an empty list, which callers test. Codes that map to the same identifier collapse into
// one, so "3DXPH" and "C1_CP_TRN_3DXPH_PSD" on spacecraft 1 give a single GET. An empty
// productCodes gives "No product was chosen".
QStringList CsaClient::datasetIds(const ArchiveRequest& request, QString* error) const {
    if (request.spacecraft < 1 || request.spacecraft > 4) {
        *error = QStringLiteral("The spacecraft must be C1, C2, C3 or C4");
        return {};
    }
    if (!request.start.isValid() || !request.end.isValid() || request.start >= request.end) {
        *error = QStringLiteral("The interval must have a start before its end");
        return {};
    }
    QStringList ids;
    for (const QString& code : request.productCodes) {
        const QString id = csaDatasetId(code, request.spacecraft);
        if (id.isEmpty()) {
            *error = QStringLiteral("Unknown product: %1").arg(code);
            return {};
        }
        if (!ids.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        *error = QStringLiteral("No product was chosen");
    return ids;
}

void CsaClient::download(const ArchiveRequest& request) {
    if (busy()) {
        // The running request keeps going; this one is refused at once.
        QTimer::singleShot(0, this, [this] {
            ArchiveResult refused;
            refused.errorText = QStringLiteral("Another archive request is still running");
            emit finished(refused);
        });
        return;
    }
    // mode_ is set before validation, so busy() stays true until finishDownload, even for a
    // request that is refused below.
    mode_ = Mode::Download;
    aborted_ = false;
    request_ = request;
    result_ = ArchiveResult();
    next_ = 0;
    QString error;
    datasetIds_ = datasetIds(request, &error);
    if (datasetIds_.isEmpty()) {
        result_.errorText = error;
        QTimer::singleShot(0, this, &CsaClient::finishDownload);
        return;
    }
    // The folder must exist before any data set, because the reply files and staging folders are
    // created inside it.
    if (request.targetDirectory.isEmpty() || !QDir().mkpath(request.targetDirectory)) {
        result_.errorText =
            QStringLiteral("Unable to make the data folder %1").arg(request.targetDirectory);
        datasetIds_.clear();
        QTimer::singleShot(0, this, &CsaClient::finishDownload);
        return;
    }
    QTimer::singleShot(0, this, &CsaClient::startNext);
}

void CsaClient::queryInventory(const ArchiveRequest& request) {
    if (busy()) {
        // The running request keeps going; this one is refused at once.
        QTimer::singleShot(0, this, [this] {
            InventoryResult refused;
            refused.errorText = QStringLiteral("Another archive request is still running");
            emit inventoryFinished(refused);
        });
        return;
    }
    // Same pattern as download, but no folder is needed because inventory replies are kept in
    // memory.
    mode_ = Mode::Inventory;
    aborted_ = false;
    request_ = request;
    inventory_ = InventoryResult();
    next_ = 0;
    QString error;
    datasetIds_ = datasetIds(request, &error);
    if (datasetIds_.isEmpty()) {
        inventory_.errorText = error;
        QTimer::singleShot(0, this, &CsaClient::finishInventory);
        return;
    }
    QTimer::singleShot(0, this, &CsaClient::startNext);
}

// Outside Idle the flag alone is enough when no reply is running, because the queued or next
// startNext sees aborted_ and ends the request. With a reply running, the abort reaches
// onReplyFinished, which reports the data set and moves on.
void CsaClient::abort() {
    if (mode_ == Mode::Idle)
        return;
    aborted_ = true;
    if (reply_ != nullptr) {
        reply_->abort(); // finishes the reply, which reports the abort
        return;
    }
}

// Drives the sequence; it runs once per data set and once more to finish. On abort a download
// keeps an earlier error text, while an inventory always reports the abort.
void CsaClient::startNext() {
    if (mode_ == Mode::Idle)
        return;
    if (aborted_ || next_ >= datasetIds_.size()) {
        if (aborted_ && mode_ == Mode::Download && result_.errorText.isEmpty())
            result_.errorText = QStringLiteral("Download aborted");
        if (aborted_ && mode_ == Mode::Inventory)
            inventory_.errorText = QStringLiteral("Inventory query aborted");
        mode_ == Mode::Download ? finishDownload() : finishInventory();
        return;
    }
    const QString id = datasetIds_[next_];
    QUrl url;
    // Per-data-set counters: the byte count and the cap flag apply to one reply only.
    received_ = 0;
    overCap_ = false;
    if (mode_ == Mode::Download) {
        url = csaProductUrl(base_, id, request_.start, request_.end, request_.format);
        // The XXXXXX part is replaced with a unique suffix. The file lives only as long as
        // replyFile_, and resetting replyFile_ removes it.
        replyFile_ = std::make_unique<QTemporaryFile>(request_.targetDirectory +
                                                      "/.csa-reply-XXXXXX.tar.gz");
        if (!replyFile_->open()) {
            // An unwritable folder fails only this data set; datasetFailed goes on with the next
            // one.
            datasetFailed(
                id, QStringLiteral("Unable to write into %1").arg(request_.targetDirectory), false);
            return;
        }
    } else {
        url = csaInventoryUrl(base_, id, request_.start, request_.end);
        inventoryBody_.clear();
    }
    QNetworkRequest request(url);
    // Applies to each GET separately, so a long request with many data sets is not cut short as a
    // whole.
    request.setTransferTimeout(timeoutMs_);
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &CsaClient::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &CsaClient::onReplyFinished);
    connect(reply_, &QNetworkReply::downloadProgress, this, &CsaClient::progress);
}

// The cap is checked before a chunk is stored, so no byte past the limit is written. For an
// inventory, a chunk that brings received_ above 16 MiB (16 << 20 = 16,777,216 bytes) aborts the
// reply instead of being appended.
void CsaClient::onReadyRead() {
    if (reply_ == nullptr || overCap_ || !reply_->isOpen())
        return;
    const QByteArray chunk = reply_->readAll();
    received_ += chunk.size();
    const qint64 cap = mode_ == Mode::Download ? limits_.maxDownloadBytes : kMaxInventoryBytes;
    if (received_ > cap) {
        overCap_ = true;
        reply_->abort();
        return;
    }
    if (mode_ == Mode::Inventory) {
        inventoryBody_ += chunk;
    } else if (replyFile_->write(chunk) != chunk.size()) {
        overCap_ = true; // a full disk ends the transfer the same way
        // -1 marks a write failure rather than an oversize reply; onReplyFinished picks its
        // message by this sign.
        received_ = -1;
        reply_->abort();
    }
}

void CsaClient::onReplyFinished() {
    QNetworkReply* reply = reply_;
    if (reply == nullptr)
        return;
    // Takes any bytes still buffered; only then is reply_ cleared, after which onReadyRead and
    // abort leave this reply alone.
    onReadyRead();
    reply_ = nullptr;
    // Deleted later because this slot is running inside the reply's own finished signal.
    reply->deleteLater();
    const QString id = datasetIds_.value(next_);
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString what =
        mode_ == Mode::Download ? QStringLiteral("download") : QStringLiteral("inventory query");

    // Checks run in order: the cap, then the user's abort, then a timeout, then the server and
    // transport errors, then success. The first two are checked before the error code because both
    // end the reply as cancelled.
    if (overCap_) {
        const QString reason =
            received_ < 0
                ? QStringLiteral("Unable to write the reply: the disk is full?")
                : QStringLiteral("The reply is larger than the limit of %1 bytes")
                      .arg(mode_ == Mode::Download ? limits_.maxDownloadBytes : kMaxInventoryBytes);
        datasetFailed(id, reason, false);
        return;
    }
    if (aborted_) {
        datasetFailed(id, QStringLiteral("Download aborted"), false);
        return;
    }
    // Aborts by this class set overCap_ or aborted_, which are handled above, so a cancel here
    // comes from the transfer timeout. It counts as transient.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        datasetFailed(
            id, QStringLiteral("The archive did not answer within %1 s").arg(timeoutMs_ / 1000.0),
            true);
        return;
    }
    if (httpStatus >= 500) {
        datasetFailed(
            id,
            QStringLiteral("The archive answered %1 (%2) to the %3")
                .arg(httpStatus)
                .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), what),
            true);
        return;
    }
    // A status of 0 with an error means no HTTP answer; that is transient unless the connection
    // was refused or the host is unknown. A 3xx or 4xx is final: a 404 gives "The archive refused
    // the download with HTTP status 404" and transient false.
    if (httpStatus >= 300 || (error != QNetworkReply::NoError && httpStatus == 0)) {
        const bool transport = httpStatus == 0;
        datasetFailed(
            id,
            transport ? QStringLiteral("No answer from the archive: %1").arg(reply->errorString())
                      : QStringLiteral("The archive refused the %1 with HTTP status %2")
                            .arg(what)
                            .arg(httpStatus),
            transport && error != QNetworkReply::ConnectionRefusedError &&
                error != QNetworkReply::HostNotFoundError);
        return;
    }
    // A bad table fails only this data set; rows from other data sets are kept.
    if (mode_ == Mode::Inventory) {
        QList<InventoryInterval> rows;
        QString parseError;
        if (!parseInventoryCsv(inventoryBody_, id, &rows, &parseError)) {
            datasetFailed(id, parseError, false);
            return;
        }
        inventory_.intervals += rows;
        ++next_;
        startNext();
        return;
    }
    placeDataset(id);
}

void CsaClient::placeDataset(const QString& id) {
    // The file was written through this same handle, so it is flushed and rewound before its head
    // is read.
    replyFile_->flush();
    replyFile_->seek(0);
    const QByteArray head = replyFile_->read(512);
    if (!looksLikeArchive(head)) {
        const QString text = pageText(head);
        datasetFailed(id,
                      text.isEmpty()
                          ? QStringLiteral("The archive sent an empty reply")
                          : QStringLiteral("The archive sent an error page: %1").arg(text),
                      false);
        return;
    }
    // Closing keeps the file on disk, and unpackTar reopens it by name. It is removed at the reset
    // below or in datasetFailed.
    replyFile_->close();

    // Unpacked into a hidden staging folder beside the final place, then moved: a failure at any
    // point removes the staging folder with everything in it.
    QTemporaryDir staging(request_.targetDirectory + "/.csa-unpack-XXXXXX");
    QStringList entries;
    QString error;
    if (!staging.isValid()) {
        datasetFailed(id, QStringLiteral("Unable to write into %1").arg(request_.targetDirectory),
                      false);
        return;
    }
    if (unpackTar(replyFile_->fileName(), staging.path(), limits_, &entries, &error) != kStatusOk) {
        datasetFailed(id, error, false);
        return;
    }
    replyFile_.reset();

    QStringList dataEntries;
    for (const QString& entry : entries) {
        if (isDataFile(entry))
            dataEntries << entry;
    }
    if (dataEntries.isEmpty()) {
        datasetFailed(id, QStringLiteral("The archive delivered no data file for this interval"),
                      false);
        return;
    }

    // Files go into targetDirectory/<id>/, one folder per data set.
    const QDir folder(request_.targetDirectory + "/" + id);
    if (!QDir().mkpath(folder.path())) {
        datasetFailed(id, QStringLiteral("Unable to make the folder %1").arg(folder.path()), false);
        return;
    }
    QStringList placed;
    for (const QString& entry : dataEntries) {
        // Only the file name is kept, so "a/x.cdf" and "b/x.cdf" both map to <id>/x.cdf.
        const QString target = folder.absoluteFilePath(QFileInfo(entry).fileName());
        if (placed.contains(target))
            continue; // the same name twice in one reply: the first one stays
        // QFile::rename does not overwrite, so a file of the same name from an earlier download is
        // removed first and replaced.
        QFile::remove(target);
        if (!QFile::rename(QDir(staging.path()).filePath(entry), target)) {
            // Undoes only this data set's files; files from earlier data sets stay in
            // result_.files.
            for (const QString& done : placed)
                QFile::remove(done);
            datasetFailed(id, QStringLiteral("Unable to put %1 in place").arg(target), false);
            return;
        }
        placed << target;
    }
    result_.files += placed;
    ++next_;
    startNext();
}

// Always advances to the next data set. A download records every failure in failedEntries and
// keeps the first reason as errorText; an inventory keeps only the first reason, prefixed with the
// id. transient stays true once any failure is transient.
void CsaClient::datasetFailed(const QString& id, const QString& reason, bool transient) {
    replyFile_.reset();
    if (mode_ == Mode::Download) {
        result_.failedEntries << id + ": " + reason;
        result_.transient = result_.transient || transient;
        if (result_.errorText.isEmpty())
            result_.errorText = reason;
    } else {
        inventory_.transient = inventory_.transient || transient;
        if (inventory_.errorText.isEmpty())
            inventory_.errorText = id + ": " + reason;
    }
    ++next_;
    startNext();
}

void CsaClient::finishDownload() {
    mode_ = Mode::Idle;
    replyFile_.reset();
    // One placed file makes the whole download succeed, and the error text is cleared even when
    // some data sets failed. For example, with two data sets where one gets a 503 and the other is
    // placed, the status is OK, with one failedEntries line and transient set.
    result_.status = result_.files.isEmpty() ? kStatusFail : kStatusOk;
    if (result_.status == kStatusOk)
        result_.errorText.clear();
    else if (result_.errorText.isEmpty())
        result_.errorText = QStringLiteral("Download failed");
    emit finished(result_);
}

void CsaClient::finishInventory() {
    mode_ = Mode::Idle;
    // Unlike a download, any failed data set fails the inventory, though intervals from the data
    // sets that worked are still delivered.
    inventory_.status = inventory_.errorText.isEmpty() ? kStatusOk : kStatusFail;
    emit inventoryFinished(inventory_);
}

void CsaClient::dropReply() {
    if (reply_ == nullptr)
        return;
    reply_->disconnect(this);
    reply_->abort();
    delete reply_;
    reply_ = nullptr;
}
