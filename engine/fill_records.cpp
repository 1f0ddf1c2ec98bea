/*
 * Counts output records that came out all fill, one counter per FillReason, and turns the counts
 * into a single summary line. add increments one reason's counter, total sums them, and describe
 * lists the non-zero reasons in a fixed order.
 */
#include "engine/fill_records.h"

#include <QStringList>

void FillRecords::add(FillReason reason) {
    switch (reason) {
    case FillReason::NoPotential:
        ++noPotential;
        break;
    case FillReason::NoField:
        ++noField;
        break;
    case FillReason::NoAttitude:
        ++noAttitude;
        break;
    case FillReason::Filtered:
        ++filtered;
        break;
    case FillReason::FailedIntegration:
        ++failed;
        break;
    }
}

int FillRecords::total() const {
    return noPotential + noField + noAttitude + filtered + failed;
}

// For example, noField 3 and failed 1 with records 50 give "4 of 50 records are all fill: 3 no
// magnetic field for the spin; 1 failed integration (no density, velocity or temperature)". When
// every counter is zero the result is an empty string.
QString FillRecords::describe(int records) const {
    const struct {
        int count;
        const char* why;
    } reasons[] = {
        {noPotential, "no spacecraft-potential samples around the spin"},
        {noField, "no magnetic field for the spin"},
        {noAttitude, "no spin-axis attitude for the spin"},
        {filtered, "removed by the status-flag filters"},
        {failed, "failed integration (no density, velocity or temperature)"},
    };
    QStringList parts;
    for (const auto& r : reasons)
        if (r.count > 0)
            parts.append(QStringLiteral("%1 %2").arg(r.count).arg(QLatin1String(r.why)));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("%1 of %2 records are all fill: %3")
        .arg(total())
        .arg(records)
        .arg(parts.join(QStringLiteral("; ")));
}
