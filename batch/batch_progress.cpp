/*
 * Builds the progress text and redraws it in place. A carriage return goes back to the start of
 * the line, and blanks overwrite whatever a longer earlier line left.
 */
#include "batch/batch_progress.h"

#include "batch/batch_summary.h"

QString progressLine(int finished, int tasks, qint64 inputBytes, double seconds) {
    QString line = QStringLiteral("%1/%2 tasks").arg(finished).arg(tasks);
    if (finished == 0 || seconds <= 0.0)
        return line;
    // Example: 3 tasks finished in 40 s gives 4.5 per minute, so with 10 tasks the 7 left take 7 ×
    // 60 / 4.5 = 93.3 s, shown as 1 min 33 s.
    const double perMinute = finished * 60.0 / seconds;
    line += QStringLiteral(", %1 tasks/min, %2 MB/s")
                .arg(perMinute, 0, 'f', 1)
                .arg(double(inputBytes) / 1e6 / seconds, 0, 'f', 1);
    if (finished < tasks)
        line += QStringLiteral(", about %1 left")
                    .arg(durationText(double(tasks - finished) * 60.0 / perMinute));
    return line;
}

void BatchProgress::show(int finished, qint64 inputBytes, double seconds) {
    if (!terminal_)
        return;
    const QString line = progressLine(finished, tasks_, inputBytes, seconds);
    stream_ << '\r' << line;
    // These blanks cover the tail of a longer previous line.
    for (int i = int(line.size()); i < shownWidth_; ++i)
        stream_ << ' ';
    shownWidth_ = int(line.size());
    stream_.flush();
}

void BatchProgress::clear() {
    if (!terminal_ || shownWidth_ == 0)
        return;
    stream_ << '\r' << QString(shownWidth_, QLatin1Char(' ')) << '\r';
    stream_.flush();
    shownWidth_ = 0;
}
