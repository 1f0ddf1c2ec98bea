#pragma once

#include "download/archive_settings.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Outcome of one download: status 100 or -100 with the lines for the error box, the data
// directory made for it and the extracted files sorted into the run's input roles.
struct DownloadResult {
    int status = -100;
    QStringList errorLines;
    // Members of the delivered zip that could not be extracted ("name: reason"); they may
    // accompany a success, which needs one usable data file.
    QStringList failedEntries;
    QString dataDirectory;
    QStringList files;
    QString toran1;
    QString toran2;
    QString potential;
    QString magField;
    QString auxGSE;
};

// Link of the archive's download service in its HTML reply: the quoted target of the last line
// holding "href", from one character before "caa_download" on. Empty when there is none;
// *archiveError is set when the link names the archive's error page.
QString downloadLinkFromReply(const QByteArray& html, bool* archiveError);

// Creates the next free "Data000", "Data001", ... below base (the working directory when empty)
// and returns its path, or an empty string when it cannot be made.
QString makeDataDirectory(const QString& base);

// Puts extracted files into the input roles by their dataset type: the first distribution file
// in toran1, every later one in toran2; potential, magnetic field and attitude by kind.
void sortIntoRoles(const QStringList& files, DownloadResult* result);

// Two-stage fetch from the archive: the query's HTML reply, then the zip its link names, saved
// as data.zip in a fresh data directory, unpacked there and removed. Runs on the caller's
// event loop. Neither the request nor any message carries the password.
class ArchiveDownload : public QObject {
    Q_OBJECT
public:
    explicit ArchiveDownload(QObject* parent = nullptr);
    ~ArchiveDownload() override;

    void setArchive(const ArchiveSettings& archive) { archive_ = archive; }
    void setLimits(const ArchiveLimits& limits) { archive_.limits = limits; }
    void setOutputDirectory(const QString& dir) { userDirOut_ = dir; }
    // Milliseconds without progress before a transfer is given up (0: no limit).
    void setTimeout(int ms) { timeoutMs_ = ms; }

    // Sends the query built by downloadDataPrep; false (and finished) when it cannot start.
    bool start(const QString& request);
    void abort();

    // 0 while the query reply is awaited, 1 during the zip transfer, -1 idle or done.
    int tracker() const { return tracker_; }
    const DownloadResult& result() const { return result_; }

signals:
    void stageStarted(int stage);
    void statusMessage(const QString& text);
    // Bytes of the current transfer received so far, of total (-1 while the server has not said).
    void transferProgress(qint64 received, qint64 total);
    // Emitted once per start with result().status.
    void finished(int status);
    void progress(qint64 bytesReceived, qint64 bytesTotal);

private:
    void get(const QString& path, QIODevice* sink);
    void onReadyRead();
    void onReplyFinished();
    void startZipDownload();
    void completeDownload();
    void fail(const QStringList& lines);
    void removeDataDirectory();
    qint64 written_ = 0;

    ArchiveSettings archive_;
    QString userDirOut_;
    int timeoutMs_ = 120000;
    int tracker_ = -1;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QIODevice* sink_ = nullptr;
    std::unique_ptr<QTemporaryFile> htmlFile_;
    std::unique_ptr<QFile> zipFile_;
    DownloadResult result_;
};
