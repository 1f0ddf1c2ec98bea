#include "timeutil/time_utils.h"

#include "timeutil/text_fields.h"
#include "vocabulary/sun_pulse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace timeutil_detail;

double procAzi(double tis, double in, int spos, double spinDuration, int sensor) {
    // spos says where in the spin the sun pulse fell; the analysers look 30 degrees on from the
    // sun sensor.
    double angle = sunAzimuthDeg(spos) + 30.0 + in;
    if (sensor == 0) // LEEA looks the opposite way to HEEA
        angle += 180.0;
    if (angle > 360.0)
        angle -= 360.0;
    if (angle < 0.0)
        angle += 360.0;
    return angle * spinDuration / 360.0 + tis;
}

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Writes the date of `in`, moved by dayShift days, as YYYY-MM-DD into date (11 characters). A
// date that does not read cannot be moved and is copied as it stands.
void shiftedDate(QStringView in, std::int64_t dayShift, char* date) {
    const int year = date_extr(in, 0);
    const int month = date_extr(in, 1);
    const int day = date_extr(in, 2);
    const bool readable = month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
    if (dayShift != 0 && readable) {
        std::int64_t newYear = 0;
        int newMonth = 0;
        int newDay = 0;
        civilFromDays(daysFromCivil(year, month, day) + dayShift, newYear, newMonth, newDay);
        if (newYear >= 0 && newYear <= 9999) {
            std::snprintf(date, 11, "%04d-%02d-%02d", static_cast<int>(newYear), newMonth, newDay);
            return;
        }
    }
    const qsizetype n = std::min<qsizetype>(10, in.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        date[i] = c < 128 ? static_cast<char>(c) : '?';
    }
    date[n] = '\0';
}

} // namespace

void generateDateTime(QStringView in, float inLow, float inUpp, int spos, float aziCentre,
                      float aziLow, float aziUpp, QString& out, float& outLow, float& outUpp,
                      int sensor) {
    const double tis = time_to_tis(in.size() > 11 ? in.mid(11, 12) : QStringView());
    const float spinDuration = inLow + inUpp;
    const double begin =
        procAzi(tis - inLow, static_cast<float>(aziCentre - aziLow), spos, spinDuration, sensor);
    const double end =
        procAzi(tis - inLow, static_cast<float>(aziCentre + aziUpp), spos, spinDuration, sensor);
    double centre = (begin + end) / 2.0;
    centre += (end - begin) / 15.0; // flight time of the electrons through the analyser
    outLow = static_cast<float>(centre - begin);
    outUpp = static_cast<float>(end - centre);

    // The sector's centre may fall on the day before or after the record's date: round to the
    // millisecond first, then carry whole days into the date, so the clock stays within the day.
    if (!std::isfinite(centre) || std::fabs(centre) > 1.0e12)
        centre = 0.0;
    const auto ms = static_cast<std::int64_t>(std::floor(centre * 1000.0 + 0.5));
    std::int64_t dayShift = ms / kMsPerDay;
    std::int64_t msOfDay = ms % kMsPerDay;
    if (msOfDay < 0) {
        msOfDay += kMsPerDay;
        --dayShift;
    }
    char date[11];
    shiftedDate(in, dayShift, date);
    char clock[kClockTextSize];
    MilliToStr(clock, static_cast<double>(msOfDay) / 1000.0);
    out = QStringLiteral("%1T%2Z").arg(QLatin1String(date), QLatin1String(clock));
}

void setAzimuthTimes(double timeBegin, double timeEnd, int numBins, double* array) {
    if (numBins < 0)
        return;
    for (int i = 0; i < numBins; ++i)
        array[i] = i * (timeEnd - timeBegin) / numBins + timeBegin;
    array[numBins] = timeEnd;
}

void generateMergedAzimuthList(const double* array1, const double* array2, int bins1, int bins2,
                               double* array3, int* arrayList) {
    bins1 = std::max(bins1, 0);
    bins2 = std::max(bins2, 0);
    if (bins2 == 0) {
        for (int i = 0; i < bins1; ++i) {
            array3[i] = array1[i];
            arrayList[i] = 1;
        }
        return;
    }
    constexpr double kNotYetTaken = 2.5e30; // larger than any time
    constexpr double kTaken = 2.8e30;
    double values[kMaxMergedAzimuths];
    int tags[kMaxMergedAzimuths];
    int count = 0;
    for (int i = 0; i < bins1 && count < kMaxMergedAzimuths; ++i, ++count) {
        values[count] = array1[i];
        tags[count] = 1;
    }
    for (int i = 0; i < bins2 && count < kMaxMergedAzimuths; ++i, ++count) {
        values[count] = array2[i];
        tags[count] = 2;
    }
    // Selection by strict smaller-than from the front, so among equal values array1's come first.
    for (int out = 0; out < count; ++out) {
        double smallest = kNotYetTaken;
        int at = -1;
        for (int i = 0; i < count; ++i) {
            if (values[i] < smallest) {
                smallest = values[i];
                at = i;
            }
        }
        if (at < 0) { // only values beyond every time (or not numbers) remain
            array3[out] = kNotYetTaken;
            arrayList[out] = 0;
            continue;
        }
        array3[out] = smallest;
        arrayList[out] = tags[at];
        values[at] = kTaken;
    }
}

double interpolateLinear(double x1, double x2, double y1, double y2, double x) {
    if (x1 == x2)
        return (y1 + y2) / 2.0;
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

QString extract_us(QStringView in, int i) {
    int piece = 0;
    for (QStringView part : in.tokenize(u'_', Qt::SkipEmptyParts)) {
        if (piece == i)
            return part.toString();
        ++piece;
    }
    return QString();
}
