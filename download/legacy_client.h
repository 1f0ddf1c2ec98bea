#pragma once

#include "download/archive_client.h"
#include "download/archive_settings.h"

class ArchiveDownload;

// The older query service behind the common interface: the request's product codes fill the
// query's slots (the first two distribution codes, then potential, attitude and field), the
// files land in a fresh numbered "DataNNN" folder below the target folder. It has no inventory.
class LegacyClient : public ArchiveClient {
    Q_OBJECT
public:
    explicit LegacyClient(QObject* parent = nullptr);

    void setArchive(const ArchiveSettings& archive);

    bool supportsInventory() const override { return false; }
    bool busy() const override { return busy_; }
    void setTransferTimeout(int ms) override;
    void setLimits(const ArchiveLimits& limits) override;

    void download(const ArchiveRequest& request) override;
    void queryInventory(const ArchiveRequest& request) override;
    void abort() override;

private:
    void onFinished(int status);
    void refuse(const QString& text);

    ArchiveDownload* download_ = nullptr;
    bool busy_ = false;
};

// "yyyy-MM-ddTHH:mm:ssZ/yyyy-MM-ddTHH:mm:ssZ", the query's time range.
QString legacyTimeRange(const QDateTime& start, const QDateTime& end);
