#pragma once

#include <QDate>
#include <QString>

// Seconds of an archive time (YYYY-MM-DDThh:mm:ss.sssZ) counted from the start of firstDay, so
// a plot that runs past midnight keeps counting (86400 and more) instead of restarting at 0.
// With an invalid firstDay the time's own day is the start.
double secondsFromDayStart(const QString& isoTime, const QDate& firstDay);
