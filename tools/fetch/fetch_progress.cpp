/*
 * Formats byte counts, and draws and erases the single progress line. show overwrites the previous
 * line after a carriage return, padding with spaces when the new line is shorter. clear blanks the
 * line. shownWidth_ carries the last drawn length from one call to the next.
 */
#include "tools/fetch/fetch_progress.h"

// Uses decimal units: 1234567 gives "1.2 MB", 340000 gives "340 kB", and 999 gives "999 B".
QString byteText(qint64 bytes) {
    if (bytes >= 1000 * 1000)
        return QString::number(bytes / 1e6, 'f', 1) + " MB";
    if (bytes >= 1000)
        return QString::number(bytes / 1e3, 'f', 0) + " kB";
    return QString::number(bytes) + " B";
}

void FetchProgress::show(int done, const QString& what, qint64 bytes, qint64 total) {
    if (!terminal_ || steps_ <= 0)
        return;
    constexpr int kWidth = 24;
    // For example, 3 of 8 steps done gives 24*3/8 = 9 '#' marks and 15 dots.
    const int filled = kWidth * done / steps_;
    QString line = "[" + QString(filled, '#') + QString(kWidth - filled, '.') + "] " +
                   QString::number(done) + "/" + QString::number(steps_) + "  " + what;
    if (bytes > 0)
        line += "  " + byteText(bytes) + (total > 0 ? " of " + byteText(total) : QString());
    const int width = int(line.size());
    // Spaces cover what is left of a longer earlier line.
    if (width < shownWidth_)
        line += QString(shownWidth_ - width, ' ');
    shownWidth_ = width;
    stream_ << '\r' << line;
    stream_.flush();
}

void FetchProgress::clear() {
    if (!terminal_ || shownWidth_ == 0)
        return;
    stream_ << '\r' << QString(shownWidth_, ' ') << '\r';
    stream_.flush();
    shownWidth_ = 0;
}
