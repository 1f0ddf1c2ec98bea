#pragma once

// One asynchronous interface over the archives the inputs come from: the Cluster Science Archive
// (the default) and the older query service. A client runs on the caller's event loop; each
// download() or queryInventory() ends in exactly one finished() or inventoryFinished().

#include "download/archive_limits.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

enum class ArchiveFormat { Cdf, Cef };

struct ArchiveRequest {
    int spacecraft = 1; // 1..4
    // The data tab's product codes ("3DXPH", "EFW_L3_P", "FGM_SPIN", "CL_SP_AUX", ...); each
    // backend maps them to its own data set identifiers.
    QStringList productCodes;
    QDateTime start; // UTC
    QDateTime end;   // UTC, exclusive
    ArchiveFormat format = ArchiveFormat::Cdf;
    // Folder the data files are placed in. The legacy backend makes a fresh numbered "DataNNN"
    // folder below it; the CSA backend puts each data set's files in a folder named after it.
    QString targetDirectory;
    // Only the legacy backend logs in; the CSA serves public data without an account.
    QString userName;
    QString password;
};

struct ArchiveResult {
    int status = -100; // 100 when at least one usable data file came
    QString errorText; // empty on success; never holds a password
    QStringList files; // absolute paths of the data files now in place
    // Members of the delivered archive that could not be used, as "name: reason"; they may
    // accompany a success.
    QStringList failedEntries;
    // A timeout, a dropped connection or a 5xx answer: the same request may succeed later.
    bool transient = false;
    int httpStatus = 0;
};

struct InventoryInterval {
    QString datasetId;
    QDateTime start;
    QDateTime end;
    int instances = 0;
};

struct InventoryResult {
    int status = -100;
    QString errorText;
    QList<InventoryInterval> intervals; // in the request's product order, then by start time
    bool transient = false;
};

class ArchiveClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ArchiveClient() override = default;

    virtual bool supportsInventory() const = 0;
    virtual bool busy() const = 0;
    // Milliseconds without any data arriving before a transfer is given up (0: no limit).
    virtual void setTransferTimeout(int ms) = 0;
    virtual void setLimits(const ArchiveLimits& limits) = 0;

    virtual void download(const ArchiveRequest& request) = 0;
    virtual void queryInventory(const ArchiveRequest& request) = 0;
    // Stops the running request; its finished signal still comes, with an error.
    virtual void abort() = 0;

signals:
    void progress(qint64 bytesReceived, qint64 bytesTotal); // total -1 when not announced
    void finished(const ArchiveResult& result);
    void inventoryFinished(const InventoryResult& result);
};
