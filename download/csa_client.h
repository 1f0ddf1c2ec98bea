#pragma once

#include "download/archive_client.h"

#include <QByteArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Client of the Cluster Science Archive: one product GET per data set of a request, the gzip tar
// reply unpacked and each data file put into targetDirectory/<DATASET_ID>/. Failures of one data
// set are reported per data set; the request fails only when no data file came.
class CsaClient : public ArchiveClient {
    Q_OBJECT
public:
    explicit CsaClient(QObject* parent = nullptr);
    ~CsaClient() override;

    // Scheme, host and port of the archive; https://csa.esac.esa.int by default.
    void setBaseUrl(const QUrl& base) { base_ = base; }
    QUrl baseUrl() const { return base_; }

    bool supportsInventory() const override { return true; }
    bool busy() const override { return mode_ != Mode::Idle; }
    void setTransferTimeout(int ms) override { timeoutMs_ = ms; }
    void setLimits(const ArchiveLimits& limits) override { limits_ = limits; }

    void download(const ArchiveRequest& request) override;
    void queryInventory(const ArchiveRequest& request) override;
    void abort() override;

    static QUrl defaultBaseUrl();

private:
    enum class Mode { Idle, Download, Inventory };

    // Data set identifiers of a request, or an error text.
    QStringList datasetIds(const ArchiveRequest& request, QString* error) const;
    void startNext();
    void onReadyRead();
    void onReplyFinished();
    // Unpacks the finished reply of datasetIds_[next_] and puts its files in place.
    void placeDataset(const QString& datasetId);
    void datasetFailed(const QString& datasetId, const QString& reason, bool transient);
    void finishDownload();
    void finishInventory();
    void dropReply();

    QUrl base_;
    int timeoutMs_ = 120000;
    ArchiveLimits limits_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    Mode mode_ = Mode::Idle;
    bool aborted_ = false;
    bool overCap_ = false;

    ArchiveRequest request_;
    QStringList datasetIds_;
    int next_ = 0;
    std::unique_ptr<QTemporaryFile> replyFile_;
    QByteArray inventoryBody_;
    qint64 received_ = 0;
    ArchiveResult result_;
    InventoryResult inventory_;
};
