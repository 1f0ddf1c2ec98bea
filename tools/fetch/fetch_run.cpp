/*
 * Runs a fetch: either one inventory query that is printed as a listing, or the planned steps one
 * at a time. Each step is skipped when its completion record holds; otherwise it is downloaded
 * with retries, recorded and reported. The asynchronous CsaClient is made to wait by running a
 * local QEventLoop until its finished or inventoryFinished signal, so downloads never overlap. The
 * files of each UTC day are gathered in filesByDay and printed at the end as one toranmoments
 * command per day.
 */
#include "tools/fetch/fetch_run.h"

#include "app/cli/application_identity.h"
#include "download/csa_client.h"
#include "download/csa_query.h"
#include "tools/fetch/fetch_plan.h"
#include "tools/fetch/fetch_progress.h"
#include "vocabulary/status_codes.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMap>
#include <QTimeZone>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

// A word made only of the listed characters is printed as it is. Anything else is wrapped in
// single quotes, with each quote inside written as '\'': "a b" becomes 'a b', and "it's" becomes
// 'it'\''s'.
QString shellWord(const QString& word) {
    static const QString plain =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-./=:+,");
    for (const QChar c : word) {
        if (!plain.contains(c))
            return "'" + QString(word).replace("'", "'\\''") + "'";
    }
    return word;
}

// One download on a local event loop; the client's progress goes to the bar meanwhile.
ArchiveResult downloadNow(CsaClient& client, const ArchiveRequest& request, FetchProgress& progress,
                          int done, const QString& what) {
    ArchiveResult result;
    QEventLoop loop;
    // The connection is kept so that this lambda, which captures locals by reference, is
    // disconnected before they go out of scope.
    const auto onProgress =
        QObject::connect(&client, &ArchiveClient::progress, &loop, [&](qint64 bytes, qint64 total) {
            progress.show(done, what, bytes, total);
        });
    QObject::connect(&client, &ArchiveClient::finished, &loop, [&](const ArchiveResult& r) {
        result = r;
        loop.quit();
    });
    // The download starts only after both signals are connected to the loop.
    client.download(request);
    loop.exec();
    QObject::disconnect(onProgress);
    return result;
}

// Waits while still running the event loop, instead of blocking the thread.
void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

ArchiveRequest requestFor(const FetchOptions& options, const QStringList& products,
                          const QDateTime& start, const QDateTime& end) {
    ArchiveRequest request;
    request.spacecraft = options.spacecraft;
    request.productCodes = products;
    request.start = start;
    request.end = end;
    request.format = options.format;
    request.targetDirectory = options.outDir;
    return request;
}

// Sends one query for all products over the whole interval, then groups the returned intervals by
// data set id. The exit code is 1 when any product has no rows.
int listInventory(CsaClient& client, const FetchOptions& options, QTextStream& out,
                  QTextStream& err) {
    InventoryResult result;
    QEventLoop loop;
    QObject::connect(&client, &ArchiveClient::inventoryFinished, &loop,
                     [&](const InventoryResult& r) {
                         result = r;
                         loop.quit();
                     });
    client.queryInventory(requestFor(options, options.products, options.start, options.end));
    loop.exec();
    if (result.status != kStatusOk) {
        err << "ERROR: " << result.errorText << "\n";
        return 1;
    }
    int empty = 0;
    for (const QString& product : options.products) {
        const QString id = csaDatasetId(product, options.spacecraft);
        int rows = 0;
        for (const InventoryInterval& interval : result.intervals) {
            if (interval.datasetId != id)
                continue;
            out << id << "  " << csaTimeText(interval.start) << "  " << csaTimeText(interval.end)
                << "  " << interval.instances << "\n";
            ++rows;
        }
        if (rows == 0) {
            out << id << "  no data in this interval\n";
            ++empty;
        }
    }
    return empty == 0 ? 0 : 1;
}

} // namespace

int fetchWithOptions(const FetchOptions& options, QTextStream& out, QTextStream& err,
                     bool progressOnTerminal) {
    CsaClient client;
    // An empty address keeps the client's own default base address.
    if (options.archive.isValid() && !options.archive.isEmpty())
        client.setBaseUrl(options.archive);
    // Converts seconds to milliseconds.
    client.setTransferTimeout(options.timeoutSeconds * 1000);
    if (options.listOnly)
        return listInventory(client, options, out, err);

    if (!QDir().mkpath(options.outDir)) {
        err << "ERROR: Unable to make the folder " << options.outDir << "\n";
        return 1;
    }
    const QList<FetchStep> steps =
        planFetch(options.spacecraft, options.products, options.start, options.end);
    FetchProgress progress(err, progressOnTerminal, int(steps.size()));
    int fetched = 0;
    int present = 0;
    QStringList missing;
    QMap<QDate, QStringList> filesByDay;

    for (int i = 0; i < steps.size(); ++i) {
        const FetchStep& step = steps[i];
        const QString what = step.datasetId + " " + step.day.toString(Qt::ISODate);
        QStringList files;
        // A step that is already complete counts as present and adds its recorded files without a
        // download.
        if (stepComplete(options.outDir, step, options.format, &files)) {
            ++present;
            filesByDay[step.day] += files;
            continue;
        }
        const QDateTime dayStart(step.day, QTime(0, 0), QTimeZone::utc());
        const ArchiveRequest request =
            requestFor(options, {step.product}, dayStart, dayStart.addDays(1));
        ArchiveResult result;
        // Makes at most retries+1 attempts and repeats only transient failures. The wait doubles
        // each time: with retryWaitMs 2000 it is 2000, then 4000, then 8000 ms.
        for (int attempt = 0;; ++attempt) {
            // The bar is redrawn with zero bytes before each attempt.
            progress.show(i, what, 0, -1);
            result = downloadNow(client, request, progress, i, what);
            if (result.status == kStatusOk || !result.transient || attempt >= options.retries)
                break;
            const int wait = options.retryWaitMs << attempt;
            progress.clear();
            err << what << ": " << result.errorText << "; trying again in "
                << QString::number(wait / 1000.0) << " s\n";
            waitMs(wait);
        }
        progress.clear();
        // Files that came are kept and listed; a day with entries that failed is not complete,
        // so a later run asks for it again.
        const bool partial = result.status == kStatusOk && !result.failedEntries.isEmpty();
        if (partial) {
            for (const QString& entry : result.failedEntries)
                err << what << ": not extracted: " << entry << "\n";
            missing << what + ": " + QString::number(result.failedEntries.size()) +
                           " entries not extracted";
            filesByDay[step.day] += result.files;
            out << what << ": " << result.files.size()
                << (result.files.size() == 1 ? " file" : " files") << ", incomplete\n";
            continue;
        }
        // A record that cannot be written turns a successful download into a missing step, so a
        // later run asks for it again.
        if (result.status == kStatusOk &&
            !recordCompletion(options.outDir, step, options.format, result.files)) {
            result.status = kStatusFail;
            result.errorText =
                QStringLiteral("Unable to record the day as complete in %1").arg(options.outDir);
        }
        if (result.status != kStatusOk) {
            missing << what + ": " + result.errorText;
            out << what << ": missing (" << result.errorText << ")\n";
            continue;
        }
        ++fetched;
        filesByDay[step.day] += result.files;
        out << what << ": " << result.files.size()
            << (result.files.size() == 1 ? " file" : " files") << "\n";
        out.flush();
    }
    progress.clear();

    out << "\n"
        << "Fetched " << fetched << ", already present " << present << ", missing "
        << missing.size() << " of " << steps.size() << " data-set days.\n";
    for (const QString& line : missing)
        out << "  missing: " << line << "\n";
    const QString outDir = QDir(options.outDir).absolutePath();
    // Reports where the files are only when some step was fetched now or found complete.
    if (fetched + present > 0)
        out << "Files are in " << outDir << "\n";
    else
        out << "No files were fetched into " << outDir << "\n";
    // QMap keeps the days in ascending order, so the commands come out in date order.
    if (!filesByDay.isEmpty()) {
        out << "Compute the moments with:\n";
        for (auto it = filesByDay.cbegin(); it != filesByDay.cend(); ++it) {
            // Each day's command writes moments_yyyyMMdd.cef in the absolute output folder; every
            // word is passed through shellWord.
            QStringList words{
                "toranmoments", "-o",
                shellWord(outDir + "/moments_" + it.key().toString("yyyyMMdd") + ".cef")};
            for (const QString& file : it.value())
                words << shellWord(file);
            out << "  " << words.join(' ') << "\n";
        }
    }
    out.flush();
    // Incomplete days count as missing, so they also give exit code 1.
    return missing.isEmpty() ? 0 : 1;
}

// Help and version exit with 0 without fetching; the progress bar is drawn only when stderr is a
// terminal.
int runFetch(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    FetchOptions options;
    QString error;
    if (!parseFetchOptions(arguments, &options, &error)) {
        err << "ERROR: " << error << "\n"
            << "Run toranmoments-fetch --help for the options.\n";
        return 1;
    }
    if (options.help) {
        out << fetchUsageText();
        return 0;
    }
    if (options.version) {
        out << "toranmoments-fetch " << kApplicationVersion << "\n";
        return 0;
    }
    return fetchWithOptions(options, out, err, isatty(fileno(stderr)) != 0);
}
