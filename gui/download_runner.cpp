#include "gui/download_runner.h"

#include "download/archive_query.h"
#include "input/read_file.h"
#include "vocabulary/vocabulary.h"

#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <limits>

namespace {

const QString kDownloadFailed = QStringLiteral("Download failed");

// Overwrites the characters of a text that held the password before it is released.
void scrub(QString& text) {
    text.fill(QChar(u'\0'));
    text.clear();
}

} // namespace

void sortByContent(const QStringList& files, DownloadResult* roles) {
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

void showTransferProgress(QProgressBar* bar, qint64 received, qint64 total) {
    if (total <= 0) {
        bar->setRange(0, 0);
        return;
    }
    // The bar counts in int: large transfers are shown in KiB.
    const int shift = total > std::numeric_limits<int>::max() ? 10 : 0;
    bar->setRange(0, static_cast<int>(total >> shift));
    bar->setValue(static_cast<int>(qBound<qint64>(0, received, total) >> shift));
}

DownloadRunner::DownloadRunner(QObject* parent) : QObject(parent) {
    connect(&download_, &ArchiveDownload::statusMessage, this, &DownloadRunner::onStatus);
    connect(&download_, &ArchiveDownload::transferProgress, this,
            &DownloadRunner::transferProgress);
    connect(&download_, &ArchiveDownload::finished, this, &DownloadRunner::onFinished);
}

bool DownloadRunner::slotAvailableData(const QString& userName, const QString& passWord) {
    if (credentialsAcceptable(userName, passWord))
        return true;
    emit errorBox({QStringLiteral("Authentication Error"),
                   QStringLiteral("You must set a CAA username and password")});
    return false;
}

bool DownloadRunner::slotDownloadData(const DownloadForm& form, QLineEdit* passwordField) {
    QString passWord = passwordField->text();
    if (!slotAvailableData(form.userName, passWord)) {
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
    if (prepared != 100) {
        scrub(request);
        abortWith({statusMessage(prepared)});
        return false;
    }
    download_.setOutputDirectory(form.outputDirectory);
    const bool started = download_.start(request);
    scrub(request);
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
    if (status != 100) {
        // The data directory was made for this download alone: nothing half-extracted stays.
        if (!result.dataDirectory.isEmpty())
            QDir(result.dataDirectory).removeRecursively();
        abortWith(result.errorLines);
        return;
    }
    DownloadResult roles;
    roles.status = status;
    roles.dataDirectory = result.dataDirectory;
    roles.files = result.files;
    sortByContent(result.files, &roles);
    emit filesDownloaded(roles);
}

void DownloadRunner::abortWith(const QStringList& lines) {
    emit statusText(kDownloadFailed, 4000);
    emit errorBox(lines);
    emit downloadAborted();
}
