#pragma once

// The window side of an archive download from the data tab: checks the login, builds the query
// from the tab's choices, runs the two-stage fetch, reports its stages, transfer progress and
// every failure, and hands the extracted files over sorted into the run's input roles by the
// dataset identifier in each file's header.

#include "download/archive_download.h"
#include "download/archive_settings.h"
#include "download/csa_client.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QLineEdit;
class QProgressBar;

// The archive the data tab asks: the Cluster Science Archive (public data, no login) or the older
// query service that needs the user's archive account.
enum class ArchiveChoice { Csa, Legacy };

// The data tab's choices as the window shows them.
struct DownloadForm {
    ArchiveChoice archive = ArchiveChoice::Csa;
    QString spacecraft;                                  // "C1" .. "C4"
    QString toran1, toran2, potential, auxGSE, magField; // product codes ("3DXPH", ...)
    QString startDate, startTime, stopDate, stopTime;    // the editors' displayed texts
    QString userName;                                    // legacy archive only
    QString outputDirectory; // the data directory is made below it (working directory if empty)
};

// The request the Cluster Science Archive is sent for the form: 100, or a status code (-1 unknown
// spacecraft, -27 no distribution product) or -100 with *error for an unreadable interval.
int csaRequestFromForm(const DownloadForm& form, ArchiveRequest* request, QString* error);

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

    // The query service's address and the limits of what either archive's download may bring.
    void setArchive(const ArchiveSettings& archive) {
        download_.setArchive(archive);
        csa_.setLimits(archive.limits);
    }
    void setCsaBaseUrl(const QUrl& base) { csa_.setBaseUrl(base); }
    // Milliseconds without progress before a transfer is given up.
    void setTimeout(int ms) {
        download_.setTimeout(ms);
        csa_.setTransferTimeout(ms);
    }
    bool isBusy() const { return download_.tracker() != -1 || csa_.busy(); }

    // "&Download". For the legacy archive the password is read from its field and the field
    // cleared once the query is sent; it is kept nowhere else. False when nothing was started.
    bool slotDownloadData(const DownloadForm& form, QLineEdit* passwordField);
    // "&Available data": the inventory of the chosen products and interval from the Cluster
    // Science Archive; for the legacy archive only the login check.
    bool slotAvailableData(const DownloadForm& form, const QString& passWord);

signals:
    void statusText(const QString& text, int timeoutMs);
    void errorBox(const QStringList& lines);
    void transferProgress(qint64 received, qint64 total);
    void downloadAborted();
    // The extracted files, sorted into the input roles, for the files tab.
    void filesDownloaded(const DownloadResult& roles);
    // What the archive holds for the chosen products and interval, one line per interval.
    void availableDataListed(const QStringList& lines);

private:
    bool loginAcceptable(const QString& userName, const QString& passWord);
    bool startLegacy(const DownloadForm& form, QLineEdit* passwordField);
    bool startCsa(const DownloadForm& form);
    void onStatus(const QString& text);
    void onFinished(int status);
    void onCsaFinished(const ArchiveResult& result);
    void onInventory(const InventoryResult& result);
    // Hands the files over; entries that failed ("name: reason") are told in a box beside them.
    void deliver(const QString& dataDirectory, const QStringList& files,
                 const QStringList& failedEntries);
    void abortWith(const QStringList& lines);

    ArchiveDownload download_;
    CsaClient csa_;
    QString csaDirectory_;
};
