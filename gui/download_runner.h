#pragma once

// The window side of an archive download from the data tab: checks the login, builds the query
// from the tab's choices, runs the two-stage fetch, reports its stages, transfer progress and
// every failure, and hands the extracted files over sorted into the run's input roles by the
// dataset identifier in each file's header.

#include "download/archive_download.h"
#include "download/archive_settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QLineEdit;
class QProgressBar;

// The data tab's choices as the window shows them.
struct DownloadForm {
    QString spacecraft;                                  // "C1" .. "C4"
    QString toran1, toran2, potential, auxGSE, magField; // product codes ("3DXPH", ...)
    QString startDate, startTime, stopDate, stopTime;    // the editors' displayed texts
    QString userName;
    QString outputDirectory; // the data directory is made below it (working directory if empty)
};

// Sorts files into the input roles by the product each file's header names (not its file name):
// the first distribution file into toran1, every later one into toran2; the potential, magnetic
// field and attitude by kind. Files of no known product are left out.
void sortByContent(const QStringList& files, DownloadResult* roles);

// Bytes received of total on the bar; a total the server has not given shows a busy bar.
void showTransferProgress(QProgressBar* bar, qint64 received, qint64 total);

class DownloadRunner : public QObject {
    Q_OBJECT
public:
    explicit DownloadRunner(QObject* parent = nullptr);

    void setArchive(const ArchiveSettings& archive) { download_.setArchive(archive); }
    // Milliseconds without progress before a transfer is given up.
    void setTimeout(int ms) { download_.setTimeout(ms); }
    bool isBusy() const { return download_.tracker() != -1; }

    // "&Download": the password is read from its field and the field cleared once the query is
    // sent; it is kept nowhere else. False when nothing was started.
    bool slotDownloadData(const DownloadForm& form, QLineEdit* passwordField);
    // "&Available data": checks the login only.
    bool slotAvailableData(const QString& userName, const QString& passWord);

signals:
    void statusText(const QString& text, int timeoutMs);
    void errorBox(const QStringList& lines);
    void transferProgress(qint64 received, qint64 total);
    void downloadAborted();
    // The extracted files, sorted into the input roles, for the files tab.
    void filesDownloaded(const DownloadResult& roles);

private:
    void onStatus(const QString& text);
    void onFinished(int status);
    void abortWith(const QStringList& lines);

    ArchiveDownload download_;
};
