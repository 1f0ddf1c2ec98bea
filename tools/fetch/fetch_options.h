#pragma once

#include "download/archive_client.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

// What one toranmoments-fetch run is asked to do.
struct FetchOptions {
    int spacecraft = 1;
    QStringList products{"3DXPL", "3DXPH", "EFW_L3_P", "FGM_SPIN", "CL_SP_AUX"};
    QDateTime start; // UTC
    QDateTime end;   // UTC, exclusive
    QString outDir = QStringLiteral("toran-data");
    ArchiveFormat format = ArchiveFormat::Cdf;
    QUrl archive; // empty: the archive's public address
    bool listOnly = false;
    int timeoutSeconds = 120;
    int retries = 3;
    // Wait before the first retry; each further retry waits twice as long.
    int retryWaitMs = 2000;
    bool help = false;
    bool version = false;
};

// Reads the command-line arguments (without the program name). False with *error set on an
// unknown option, a missing or bad value.
bool parseFetchOptions(const QStringList& arguments, FetchOptions* options, QString* error);

// ISO 8601 date ("2001-02-01") or date and time ("2001-02-01T06:00:00Z", "Z" optional), as UTC;
// invalid when it does not read.
QDateTime parseUtcTime(const QString& text);

QString fetchUsageText();
