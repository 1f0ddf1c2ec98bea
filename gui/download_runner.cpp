/*
 * Carries a download request from the tab to one of two backends and reports the outcome through
 * signals. For the Cluster Science Archive, csaRequestFromForm turns the form into an
 * ArchiveRequest, and csa_ fetches into a fresh folder that csaDirectory_ holds until
 * onCsaFinished. For the query service, the login goes into a request string for download_, whose
 * finish arrives in onFinished. Success in either path ends in deliver(), which sorts the files
 * into roles and emits filesDownloaded; a failed transfer removes its folder and ends in
 * abortWith().
 */
#include "gui/download_runner.h"

#include "download/archive_query.h"
#include "download/csa_query.h"
#include "input/read_file.h"
#include "vocabulary/status_codes.h"
#include "vocabulary/vocabulary.h"

#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimeZone>
#include <QUrl>
#include <limits>

namespace {

const QString kDownloadFailed = QStringLiteral("Download failed");

// The editors show "yyyy-MM-dd" and "hh:mm:ss"; the archive's times are UTC.
QDateTime formTime(const QString& date, const QString& time) {
    // A date and time that do not parse give an invalid QDateTime, which csaRequestFromForm
    // rejects.
    QDateTime t = QDateTime::fromString(date + "T" + time, Qt::ISODate);
    // Keeps the clock reading and marks it as UTC instead of converting it from local time.
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// Overwrites the characters of a text that held the password before it is released.
void scrub(QString& text) {
    text.fill(QChar(u'\0'));
    text.clear();
}

} // namespace

void sortByContent(const QStringList& files, DownloadResult* roles) {
    // The first TORAN-typed file fills toran1 and every later one fills toran2, so with three such
    // files the last takes the second slot. Each other kind keeps the last file of its kind, and
    // files with codes not listed fill no role.
    bool firstToranTaken = false;
    for (const QString& file : files) {
        switch (quickCheckFileType(QFile::encodeName(file).constData())) {
        case 0:
        case 1:
        case 20:
            (firstToranTaken ? roles->toran2 : roles->toran1) = file;
            firstToranTaken = true;
            break;
        case 100:
        case 101:
            roles->potential = file;
            break;
        case 102:
        case 103:
            roles->magField = file;
            break;
        case 104:
            roles->auxGSE = file;
            break;
        default:
            break;
        }
    }
}

int csaRequestFromForm(const DownloadForm& form, ArchiveRequest* request, QString* error) {
    static const QStringList kSpacecraft{"C1", "C2", "C3", "C4"};
    // C1 to C4 become 1 to 4; an unknown text gives indexOf -1, so 0, and the request is refused
    // before anything is written.
    const int spacecraft = kSpacecraft.indexOf(form.spacecraft) + 1;
    if (spacecraft == 0)
        return -1;
    // At least one TORAN combo must name a product that has a dataset on that spacecraft.
    if (csaDatasetId(form.toran1, spacecraft).isEmpty() &&
        csaDatasetId(form.toran2, spacecraft).isEmpty())
        return kStatusNoToranFiles;
    request->spacecraft = spacecraft;
    request->productCodes.clear();
    // Products without a dataset, such as the empty choices, are dropped, and a product named
    // twice is listed once.
    for (const QString& code :
         {form.toran1, form.toran2, form.potential, form.auxGSE, form.magField}) {
        if (!csaDatasetId(code, spacecraft).isEmpty() && !request->productCodes.contains(code))
            request->productCodes << code;
    }
    request->start = formTime(form.startDate, form.startTime);
    request->end = formTime(form.stopDate, form.stopTime);
    // Only this check fills *error, so callers use it only for kStatusFail and the status text for
    // the other returns.
    if (!request->start.isValid() || !request->end.isValid() || request->end <= request->start) {
        *error = QStringLiteral("The stop time must be after the start time");
        return kStatusFail;
    }
    request->format = ArchiveFormat::Cdf;
    // The Cluster Science Archive needs no login, so none is carried.
    request->userName.clear();
    request->password.clear();
    return kStatusOk;
}

void showTransferProgress(QProgressBar* bar, qint64 received, qint64 total) {
    // An unknown total shows a busy bar, as a 0 to 0 range does in Qt.
    if (total <= 0) {
        bar->setRange(0, 0);
        return;
    }
    // The bar counts in int: large transfers are shown in KiB.
    const int shift = total > std::numeric_limits<int>::max() ? 10 : 0;
    bar->setRange(0, static_cast<int>(total >> shift));
    // received is clamped to 0..total first, so the bar never goes past its end.
    bar->setValue(static_cast<int>(qBound<qint64>(0, received, total) >> shift));
}

DownloadRunner::DownloadRunner(QObject* parent) : QObject(parent) {
    // Both backends' progress signals reach the same transferProgress, so one bar serves either
    // archive.
    connect(&download_, &ArchiveDownload::statusMessage, this, &DownloadRunner::onStatus);
    connect(&download_, &ArchiveDownload::transferProgress, this,
            &DownloadRunner::transferProgress);
    connect(&download_, &ArchiveDownload::finished, this, &DownloadRunner::onFinished);
    connect(&csa_, &ArchiveClient::progress, this, &DownloadRunner::transferProgress);
    connect(&csa_, &ArchiveClient::finished, this, &DownloadRunner::onCsaFinished);
    connect(&csa_, &ArchiveClient::inventoryFinished, this, &DownloadRunner::onInventory);
}

void DownloadRunner::setArchive(const ArchiveSettings& archive) {
    download_.setArchive(archive);
    csa_.setLimits(archive.limits);
    const QUrl base(archive.csaUrl);
    // A URL without a host leaves the client's base address unchanged.
    if (base.isValid() && !base.host().isEmpty())
        csa_.setBaseUrl(base);
}

bool DownloadRunner::loginAcceptable(const QString& userName, const QString& passWord) {
    if (credentialsAcceptable(userName, passWord))
        return true;
    emit errorBox({QStringLiteral("Authentication Error"),
                   QStringLiteral("You must set a CAA username and password")});
    return false;
}

bool DownloadRunner::slotAvailableData(const DownloadForm& form, const QString& passWord) {
    // For the query service only the login is checked and its result returned; no inventory is
    // asked for.
    if (form.archive == ArchiveChoice::Legacy)
        return loginAcceptable(form.userName, passWord);
    if (isBusy())
        return false;
    ArchiveRequest request;
    QString error;
    const int prepared = csaRequestFromForm(form, &request, &error);
    if (prepared != kStatusOk) {
        emit errorBox({prepared == kStatusFail ? error : statusMessage(prepared)});
        return false;
    }
    emit statusText(QStringLiteral("Asking the archive for its inventory..."), 0);
    // The result comes back through inventoryFinished to onInventory.
    csa_.queryInventory(request);
    return true;
}

bool DownloadRunner::slotDownloadData(const DownloadForm& form, QLineEdit* passwordField) {
    // A request made while busy is dropped without a message.
    if (isBusy())
        return false;
    return form.archive == ArchiveChoice::Legacy ? startLegacy(form, passwordField)
                                                 : startCsa(form);
}

bool DownloadRunner::startCsa(const DownloadForm& form) {
    ArchiveRequest request;
    QString error;
    const int prepared = csaRequestFromForm(form, &request, &error);
    if (prepared != kStatusOk) {
        abortWith({prepared == kStatusFail ? error : statusMessage(prepared)});
        return false;
    }
    // A fresh folder of its own, so a failure can take away everything it holds.
    csaDirectory_ = makeDataDirectory(form.outputDirectory);
    // An empty path means no folder was made, and nothing is sent.
    if (csaDirectory_.isEmpty()) {
        abortWith({QStringLiteral("Unable to make a data directory")});
        return false;
    }
    request.targetDirectory = csaDirectory_;
    emit statusText(QStringLiteral("Downloading files from the archive..."), 0);
    csa_.download(request);
    return true;
}

bool DownloadRunner::startLegacy(const DownloadForm& form, QLineEdit* passwordField) {
    // This copy is scrubbed on every path once the request text is built or refused.
    QString passWord = passwordField->text();
    if (!loginAcceptable(form.userName, passWord)) {
        scrub(passWord);
        return false;
    }
    const QString timeRange =
        archiveTimeRange(form.startDate, form.startTime, form.stopDate, form.stopTime);
    QString request;
    const int prepared =
        downloadDataPrep(form.spacecraft, form.toran1, form.toran2, form.potential, form.auxGSE,
                         form.magField, timeRange, form.userName, passWord, &request);
    scrub(passWord);
    if (prepared != kStatusOk) {
        // The request text was built with the password, so it is scrubbed too, on failure here and
        // after start() below.
        scrub(request);
        abortWith({statusMessage(prepared)});
        return false;
    }
    download_.setOutputDirectory(form.outputDirectory);
    const bool started = download_.start(request);
    scrub(request);
    // The field is emptied only after a start attempt; a refused login or request leaves it as
    // typed.
    passwordField->clear();
    return started;
}

void DownloadRunner::onStatus(const QString& text) {
    // A failure is reported once, with its box, when the transfer finishes.
    if (text != kDownloadFailed)
        emit statusText(text, 0);
}

void DownloadRunner::onFinished(int status) {
    const DownloadResult& result = download_.result();
    if (status != kStatusOk) {
        // The data directory was made for this download alone: nothing half-extracted stays.
        if (!result.dataDirectory.isEmpty())
            QDir(result.dataDirectory).removeRecursively();
        abortWith(result.errorLines);
        return;
    }
    deliver(result.dataDirectory, result.files, result.failedEntries);
}

void DownloadRunner::onCsaFinished(const ArchiveResult& result) {
    // The folder is taken out of csaDirectory_ first, so the member is empty whatever the outcome.
    const QString dir = csaDirectory_;
    csaDirectory_.clear();
    if (result.status != kStatusOk) {
        QDir(dir).removeRecursively();
        // An empty error text is replaced, so the box never opens blank; failed entries follow as
        // one joined line.
        QStringList lines{result.errorText.isEmpty() ? QStringLiteral("The archive sent no data")
                                                     : result.errorText};
        if (!result.failedEntries.isEmpty())
            lines << result.failedEntries.join('\n');
        abortWith(lines);
        return;
    }
    emit statusText(QStringLiteral("Download complete"), 4000);
    deliver(dir, result.files, result.failedEntries);
}

void DownloadRunner::onInventory(const InventoryResult& result) {
    if (result.status != kStatusOk) {
        emit statusText(QStringLiteral("Error"), 4000);
        emit errorBox({QStringLiteral("Unable to get the archive's inventory"), result.errorText});
        return;
    }
    QStringList lines;
    for (const InventoryInterval& row : result.intervals)
        lines << QStringLiteral("%1  %2 to %3  (%4)")
                     .arg(row.datasetId, csaTimeText(row.start), csaTimeText(row.end))
                     .arg(row.instances);
    if (lines.isEmpty())
        lines << QStringLiteral("No data in the archive for this interval");
    emit statusText(QStringLiteral("Done"), 4000);
    emit availableDataListed(lines);
}

void DownloadRunner::deliver(const QString& dataDirectory, const QStringList& files,
                             const QStringList& failedEntries) {
    DownloadResult roles;
    roles.status = 100;
    roles.dataDirectory = dataDirectory;
    roles.files = files;
    sortByContent(files, &roles);
    // filesDownloaded goes out before the error box, so the received files are handed on even when
    // some entries failed.
    emit filesDownloaded(roles);
    // The good files are in place; what did not come is told, entry by entry, with its reason.
    if (!failedEntries.isEmpty())
        emit errorBox(QStringList{QStringLiteral("Part of the download could not be extracted; "
                                                 "the other files are in the files tab"),
                                  failedEntries.join(QLatin1Char('\n'))});
}

void DownloadRunner::abortWith(const QStringList& lines) {
    // The failure status is sent only from here, which is why onStatus drops the backend's own
    // copy of this text; downloadAborted comes last, after the error box.
    emit statusText(kDownloadFailed, 4000);
    emit errorBox(lines);
    emit downloadAborted();
}
