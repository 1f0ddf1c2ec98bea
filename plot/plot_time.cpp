/*
 * Converts archive time strings into plot seconds counted from a chosen first day.
 */
#include "plot/plot_time.h"

#include "timeutil/time_utils.h"

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

double secondsFromDayStart(const QString& isoTime, const QDate& firstDay) {
    const double secondsOfDay = time_to_tis(QStringView(isoTime).mid(11, 12));
    const QDate day = toQDate(isoTime);
    // A time of 12:00 on the day after firstDay gives 43200 + 86400 = 129600.
    const qint64 days = firstDay.isValid() && day.isValid() ? firstDay.daysTo(day) : 0;
    return secondsOfDay + static_cast<double>(days) * kSecondsPerDay;
}
