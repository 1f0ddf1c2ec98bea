#pragma once

// One line redrawn in place on a terminal while a local batch runs: tasks finished of all,
// throughput, and the time left at that pace. Off a terminal it draws nothing.

#include <QTextStream>
#include <QtGlobal>

class BatchProgress {
public:
    BatchProgress(QTextStream& stream, bool terminal, int tasks)
        : stream_(stream), terminal_(terminal), tasks_(tasks) {}
    ~BatchProgress() { clear(); }
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    void show(int finished, qint64 inputBytes, double seconds);
    void clear();

private:
    QTextStream& stream_;
    bool terminal_;
    int tasks_;
    int shownWidth_ = 0;
};

// The line itself: "3/10 tasks, 4.5 tasks/min, 12.0 MB/s, about 1 min 33 s left".
QString progressLine(int finished, int tasks, qint64 inputBytes, double seconds);
