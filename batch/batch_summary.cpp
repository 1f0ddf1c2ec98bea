/*
 * Counts task results and renders the counts as text. The text is written with QSaveFile, which
 * writes a temporary file and replaces the summary only on commit, so the summary file is either
 * whole or absent.
 */
#include "batch/batch_summary.h"

#include <QSaveFile>
#include <QTextStream>

void BatchSummary::add(const QString& name, const TaskResult& result) {
    // Records count only for tasks that finished. Input bytes are added below for every status.
    switch (result.status) {
    case TaskResult::Status::Done:
        ++done;
        records += result.records;
        break;
    case TaskResult::Status::Skipped:
        ++skipped;
        break;
    case TaskResult::Status::Failed:
        ++failed;
        failures.emplace_back(name, result.error);
        break;
    }
    inputBytes += result.inputBytes;
}

QString byteCountText(qint64 bytes) {
    // Decimal units: 1234567 gives 1.2 MB, and 999 gives 999 B.
    if (bytes >= 1000LL * 1000 * 1000)
        return QString::number(double(bytes) / 1e9, 'f', 2) + QStringLiteral(" GB");
    if (bytes >= 1000LL * 1000)
        return QString::number(double(bytes) / 1e6, 'f', 1) + QStringLiteral(" MB");
    if (bytes >= 1000)
        return QString::number(double(bytes) / 1e3, 'f', 0) + QStringLiteral(" kB");
    return QString::number(bytes) + QStringLiteral(" B");
}

QString durationText(double seconds) {
    if (seconds < 60.0)
        return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
    // From a minute up, seconds are rounded to whole. For example, 3725.4 becomes 3725, shown as 1
    // h 02 min with the seconds dropped.
    const qint64 whole = qint64(seconds + 0.5);
    if (whole < 3600)
        return QStringLiteral("%1 min %2 s")
            .arg(whole / 60)
            .arg(whole % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 h %2 min")
        .arg(whole / 3600)
        .arg((whole % 3600) / 60, 2, 10, QLatin1Char('0'));
}

QString summaryText(const BatchSummary& s) {
    QString text;
    QTextStream out(&text);
    out << "Tasks: " << s.tasks << " (" << s.done << " done, " << s.skipped
        << " skipped as complete, " << s.failed << " failed";
    // Tasks counted in no bucket, as when fewer results were added than tasks, are reported as not
    // run.
    const int missing = s.tasks - s.done - s.skipped - s.failed;
    if (missing > 0)
        out << ", " << missing << " not run";
    out << ")\n";
    out << "Records written: " << s.records << '\n';
    out << "Input read: " << byteCountText(s.inputBytes) << '\n';
    out << "Wall time: " << durationText(s.wallSeconds) << '\n';
    if (!s.failures.empty()) {
        out << "Failed:\n";
        for (const auto& [name, error] : s.failures)
            out << "  " << name << ": " << error << '\n';
    }
    out.flush();
    return text;
}

QString summaryPath(const BatchPlan& plan) {
    return plan.outDir + QStringLiteral("/batch-summary.txt");
}

// error must not be null. A failed write shows up at commit, and a failed commit leaves any
// earlier summary in place.
bool writeSummary(const BatchPlan& plan, const BatchSummary& summary, QString* error) {
    QSaveFile file(summaryPath(plan));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(summaryPath(plan), file.errorString());
        return false;
    }
    file.write(summaryText(summary).toUtf8());
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(summaryPath(plan), file.errorString());
        return false;
    }
    return true;
}
