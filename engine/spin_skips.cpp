#include "engine/spin_skips.h"

#include <QFileInfo>
#include <QStringList>

QString SpinSkips::countText() const {
    const int n = total();
    return n == 1 ? QStringLiteral("1 input record") : QStringLiteral("%1 input records").arg(n);
}

int SpinSkips::total() const {
    int sum = unusable;
    for (int i = 0; i < 2; ++i)
        sum += outOfOrder[i] + repeated[i] + badTime[i] + unpaired[i];
    return sum;
}

QString SpinSkips::describe(const QString& file1, const QString& file2) const {
    QStringList parts;
    const QString names[2] = {QFileInfo(file1).fileName(), QFileInfo(file2).fileName()};
    for (int i = 0; i < 2; ++i) {
        const struct {
            int count;
            const char* why;
        } reasons[] = {{outOfOrder[i], "out of time order"},
                       {repeated[i], "repeating the time of the record before"},
                       {badTime[i], "without a readable time tag"},
                       {unpaired[i], "without a record of the other file within 1 s"}};
        for (const auto& r : reasons) {
            if (r.count > 0)
                parts.append(
                    QStringLiteral("%1 of %2 %3").arg(r.count).arg(names[i], QLatin1String(r.why)));
        }
    }
    if (unusable > 0)
        parts.append(QStringLiteral("%1 in spins whose sensor mode or sizes cannot be integrated")
                         .arg(unusable));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("%1 passed over: %2").arg(countText(), parts.join(QStringLiteral("; ")));
}
