/*
 * Runs the two-stage archive fetch and its helpers. start() sends the query, and get(),
 * onReadyRead() and onReplyFinished() stream its HTML reply into a temporary file.
 * startZipDownload() takes the link out of that HTML, makes a DataNNN directory and fetches the
 * zip into it. completeDownload() unpacks the zip, lists the data files and sorts them into roles.
 * tracker_ selects the stage and reply_ and sink_ hold the current transfer; every failure goes
 * through fail(), which removes what was written and emits finished.
 */
#include "download/archive_download.h"

#include "download/extract_files.h"
#include "download/unzip.h"
#include "input/dataset_id.h"
#include "vocabulary/status_codes.h"
#include "vocabulary/vocabulary.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

QString downloadLinkFromReply(const QByteArray& html, bool* archiveError) {
    QString found;
    // Every line holding "href" and a quote overwrites found, so the last such line wins; a
    // missing closing quote takes the rest of the line.
    for (const QByteArray& line : html.split('\n')) {
        if (!line.contains("href"))
            continue;
        const qsizetype open = line.indexOf('"');
        if (open < 0)
            continue;
        const qsizetype close = line.indexOf('"', open + 1);
        found = QString::fromLatin1(line.mid(open + 1, close < 0 ? -1 : close - open - 1));
    }
    if (archiveError != nullptr)
        *archiveError = found.contains("CAA_Error");
    const qsizetype service = found.indexOf("caa_download");
    if (service < 0)
        return {};
    // Only the path is kept: the zip is always fetched from the configured archive host.
    QString link = found.mid(service > 0 ? service - 1 : 0);
    if (!link.startsWith('/'))
        link.prepend('/');
    return link;
}

QString makeDataDirectory(const QString& base) {
    const QString prefix = base.isEmpty() ? QString() : base + "/";
    // Takes the first name that does not exist; arg pads to three digits, so n = 7 gives
    // "Data007". If all of Data000 to Data999 exist, the result is empty.
    for (int n = 0; n < 1000; ++n) {
        const QString candidate = prefix + QString("Data%1").arg(n, 3, 10, QChar('0'));
        if (QFileInfo::exists(candidate))
            continue;
        // If mkpath fails, the result is empty and no later number is tried.
        return QDir().mkpath(candidate) ? candidate : QString();
    }
    return {};
}

void sortIntoRoles(const QStringList& files, DownloadResult* result) {
    bool firstToranTaken = false;
    // Besides the toran split, a later file of the same kind replaces an earlier one in potential,
    // magField or auxGSE. A third distribution file replaces the second in toran2. Files of other
    // types stay only in result->files.
    for (const QString& file : files) {
        switch (checkForFileType(QFileInfo(file).fileName())) {
        case 0:
        case 1:
        case 20:
            (firstToranTaken ? result->toran2 : result->toran1) = file;
            firstToranTaken = true;
            break;
        case 100:
        case 101:
            result->potential = file;
            break;
        case 102:
        case 103:
            result->magField = file;
            break;
        case 104:
            result->auxGSE = file;
            break;
        default:
            break;
        }
    }
}

// With manual redirects, a 3xx answer reaches onReplyFinished as a status outside 200..299 and
// fails there.
ArchiveDownload::ArchiveDownload(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)) {
    // A redirect could carry the query, password included, to another host.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// reply_ is a QPointer, so a reply already deleted reads as null. Disconnecting first keeps the
// reply's signals from abort() out of this object's slots while it is destroyed.
ArchiveDownload::~ArchiveDownload() {
    if (reply_ != nullptr) {
        reply_->disconnect(this);
        reply_->abort();
        delete reply_;
    }
}

bool ArchiveDownload::start(const QString& request) {
    // abort() comes before the reset, so a pending run still fails with its own data directory,
    // and fail() removes that directory.
    abort();
    result_ = DownloadResult();
    // The query names the password: it goes out encrypted, or to a test archive on this machine.
    if (!passwordMayTravel(archive_.scheme, archive_.host)) {
        fail({"The archive password is only sent over HTTPS",
              "Set the archive address to https (plain http only for a local test archive)"});
        return false;
    }
    // The XXXXXX is replaced by a unique suffix; the file is deleted whenever htmlFile_ is reset.
    htmlFile_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/toranmoments-caa_tmp.XXXXXX");
    if (!htmlFile_->open()) {
        fail({"Unable to write temporary file [html]"});
        return false;
    }
    // Stage 0 must be set before get(), which reports it in stageStarted and picks the request
    // message from it.
    tracker_ = 0;
    get(request, htmlFile_.get());
    return true;
}

void ArchiveDownload::abort() {
    if (reply_ == nullptr)
        return;
    // Disconnected first, so onReplyFinished never runs for the aborted reply and finished comes
    // only once, from fail().
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
    fail({"Download aborted"});
}

void ArchiveDownload::get(const QString& path, QIODevice* sink) {
    // Only the path and the query are taken from the given string, so a link naming another host
    // still goes to the configured scheme, host and port. Example: "/caa_download/?f=1" gives path
    // "/caa_download/" and query "f=1".
    QUrl url;
    url.setScheme(archive_.scheme);
    url.setHost(archive_.host);
    url.setPort(archive_.port);
    const QUrl relative = QUrl::fromEncoded(path.toLatin1());
    url.setPath(relative.path(QUrl::FullyEncoded), QUrl::StrictMode);
    url.setQuery(relative.query(QUrl::FullyEncoded), QUrl::StrictMode);

    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs_);
    sink_ = sink;
    // The byte count restarts for each transfer, so the size limit holds for the HTML reply and
    // the zip separately.
    written_ = 0;
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, &ArchiveDownload::progress);
    connect(reply_, &QNetworkReply::readyRead, this, &ArchiveDownload::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &ArchiveDownload::onReplyFinished);
    connect(reply_, &QNetworkReply::downloadProgress, this, &ArchiveDownload::transferProgress);
    emit stageStarted(tracker_);
    emit statusMessage(tracker_ == 0
                           ? QStringLiteral("Sent request to CAA, waiting for response...")
                           : QStringLiteral("Downloading files from CAA..."));
}

void ArchiveDownload::onReadyRead() {
    const QByteArray chunk = reply_->readAll();
    written_ += chunk.size();
    // Checked before writing, so nothing past the limit reaches the disk. One chunk that takes the
    // running total over the limit refuses the whole transfer.
    if (written_ > archive_.limits.maxDownloadBytes) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
        fail({"The archive's reply is larger than the limit of " +
              QString::number(archive_.limits.maxDownloadBytes) + " bytes"});
        return;
    }
    // A short write ends the transfer; tracker_ names the file in the message: 1 is the zip, and
    // anything else is the HTML.
    if (sink_->write(chunk) != chunk.size()) {
        const bool zipStage = tracker_ == 1;
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
        fail({zipStage ? "Unable to write temporary file [zip]"
                       : "Unable to write temporary file [html]"});
    }
}

void ArchiveDownload::onReplyFinished() {
    // reply_ is cleared first, so fail() and the next get() see no running transfer. deleteLater
    // keeps the object valid for the reads below.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    // An aborted reply is closed, so nothing is read from it.
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    written_ += rest.size();
    // The last bytes go through the same size check and write as onReadyRead before the reply's
    // error is looked at.
    if (written_ > archive_.limits.maxDownloadBytes) {
        fail({"The archive's reply is larger than the limit of " +
              QString::number(archive_.limits.maxDownloadBytes) + " bytes"});
        return;
    }
    if (!rest.isEmpty() && sink_->write(rest) != rest.size()) {
        fail({tracker_ == 1 ? "Unable to write temporary file [zip]"
                            : "Unable to write temporary file [html]"});
        return;
    }
    // The reply's own error text quotes the URL, and with it the password: only the code is
    // reported.
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The transfer timeout set in get() ends the reply with one of these two codes.
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError) {
        fail({"The CAA did not answer in time"});
        return;
    }
    // httpStatus is 0 when no HTTP answer came, which selects the second line; any status outside
    // 200..299 fails, including a redirect.
    if (reply->error() != QNetworkReply::NoError || httpStatus < 200 || httpStatus >= 300) {
        fail({"Unable to get a valid response from the CAA",
              httpStatus > 0 ? QString("HTTP status %1").arg(httpStatus)
                             : QString("No answer from the archive host")});
        return;
    }
    if (tracker_ == 0)
        startZipDownload();
    else
        completeDownload();
}

void ArchiveDownload::startZipDownload() {
    tracker_ = 1;
    // Flushing before the seek puts buffered bytes into the file before it is read back.
    htmlFile_->flush();
    if (!htmlFile_->seek(0)) {
        fail({"Unable to open temporary file [html]"});
        return;
    }
    const QByteArray html = htmlFile_->readAll();
    // Resetting the temporary file deletes it; the HTML is no longer needed once it is in memory.
    htmlFile_.reset();

    bool archiveError = false;
    const QString link = downloadLinkFromReply(html, &archiveError);
    // The error page is checked before the empty link, so it is reported as a credentials problem.
    if (archiveError) {
        fail({"CAA error", "Check your username and password"});
        return;
    }
    if (link.isEmpty()) {
        fail({"Unable to get a valid response from the CAA"});
        return;
    }
    const QString dir = makeDataDirectory(userDirOut_);
    if (dir.isEmpty()) {
        fail({"Unable to make a data directory"});
        return;
    }
    // The directory is recorded before the zip is opened, so any later fail() removes it.
    result_.dataDirectory = dir;
    // A fixed name inside the fresh directory: nothing from the reply becomes part of a path.
    zipFile_ = std::make_unique<QFile>(dir + "/data.zip");
    if (!zipFile_->open(QIODevice::WriteOnly)) {
        fail({"Unable to write temporary file [zip]"});
        return;
    }
    get(link, zipFile_.get());
}

void ArchiveDownload::completeDownload() {
    // The zip is closed before UnZip opens it by name.
    const QString zipPath = zipFile_->fileName();
    zipFile_->close();
    zipFile_.reset();
    tracker_ = -1;
    emit statusMessage(QStringLiteral("Download complete"));

    // Every good member is handed over; the ones that fail are reported beside them. Only a zip
    // that does not open, one past a limit, or one without any usable data file fails.
    QStringList failed;
    UnZip::ErrorCode opened = UnZip::Ok;
    UnZip::ErrorCode extracted = UnZip::Ok;
    QString limit;
    {
        // The scope ends UnZip's use of the archive before the zip is removed; limitText is taken
        // inside it for the message.
        UnZip unzip;
        unzip.setLimits(archive_.limits);
        opened = unzip.openArchive(zipPath);
        if (opened == UnZip::Ok) {
            extracted = unzip.extractAll(result_.dataDirectory, UnZip::ExtractPaths);
            failed = unzip.failedEntries();
        }
        limit = unzip.limitText();
    }
    QFile::remove(zipPath);
    // A limit reached while opening or while extracting is reported before the plain open failure.
    if (opened == UnZip::LimitExceeded || extracted == UnZip::LimitExceeded) {
        fail({"The delivered archive exceeds the download limits: " + limit});
        return;
    }
    if (opened != UnZip::Ok) {
        fail({::statusMessage(kStatusArchiveUnreadable)});
        return;
    }
    QStringList files;
    // The data files are listed from the directory, not from UnZip, so only what is actually on
    // disk counts.
    extract_files(result_.dataDirectory, &files);
    if (files.isEmpty()) {
        // The first line depends on whether any member failed, and the failed entries follow it.
        fail(QStringList{failed.isEmpty() ? QStringLiteral("The archive delivered no data file")
                                          : ::statusMessage(kStatusArchiveExtractFailed)} +
             failed);
        return;
    }
    // On success the data directory and its files stay; only the zip was removed.
    result_.files = files;
    result_.failedEntries = failed;
    sortIntoRoles(files, &result_);
    result_.status = 100;
    emit finished(result_.status);
}

void ArchiveDownload::removeDataDirectory() {
    // The folder was made for this download: a failed one leaves nothing of it behind.
    if (!result_.dataDirectory.isEmpty())
        QDir(result_.dataDirectory).removeRecursively();
}

void ArchiveDownload::fail(const QStringList& lines) {
    // tracker_ is set to idle before the signals, so receivers of finished see no stage running
    // and find result_ already filled.
    tracker_ = -1;
    sink_ = nullptr;
    htmlFile_.reset();
    if (zipFile_ != nullptr) {
        zipFile_->close();
        zipFile_->remove();
        zipFile_.reset();
    }
    removeDataDirectory();
    result_.status = -100;
    result_.errorLines = lines;
    emit statusMessage(QStringLiteral("Download failed"));
    emit finished(result_.status);
}
