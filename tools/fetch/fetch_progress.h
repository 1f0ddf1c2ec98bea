#pragma once

#include <QString>
#include <QTextStream>

// One line redrawn in place on a terminal: the steps done of all, the step under way and the
// bytes of its transfer. Off a terminal it stays silent (the per-step lines say enough).
class FetchProgress {
public:
    FetchProgress(QTextStream& stream, bool terminal, int steps)
        : stream_(stream), terminal_(terminal), steps_(steps) {}
    ~FetchProgress() { clear(); }
    FetchProgress(const FetchProgress&) = delete;
    FetchProgress& operator=(const FetchProgress&) = delete;

    void show(int done, const QString& what, qint64 bytes, qint64 total);
    // Removes the bar so that a normal line can be printed.
    void clear();

private:
    QTextStream& stream_;
    bool terminal_;
    int steps_;
    int shownWidth_ = 0;
};

// "1.2 MB", "340 kB", "12 B".
QString byteText(qint64 bytes);
