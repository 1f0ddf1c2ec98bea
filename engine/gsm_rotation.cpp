/*
 * Builds the GSE-to-GSM rotation for a day number whose 1.0 sits at the MJD held in kMjdOfDayOne.
 * gse2gsm takes its angle from gsmRotationAngle, which gets the dipole axis from dipoleAxisGse.
 * That function converts the day number to a decimal year for igrfDipole and turns the resulting
 * dipole terms into a geographic unit axis. It then carries the axis into GSE through sidereal
 * time, the Sun's longitude and the obliquity. The angle is the axis' tilt about GSE X, and the
 * matrix is an X rotation by its negative.
 */
#include "engine/gsm_rotation.h"

#include "engine/rotations.h"
#include "engine/toran_data.h"

#include <QDate>
#include <cmath>

namespace {

struct DipoleEpoch {
    double year, g10, g11, h11;
};

// IGRF-14 dipole terms, nT.
constexpr DipoleEpoch kEpochs[] = {
    {1990, -29775.0, -1848.0, 5406.0},    {1995, -29692.0, -1784.0, 5306.0},
    {2000, -29619.4, -1728.2, 5186.1},    {2005, -29554.63, -1669.05, 5077.99},
    {2010, -29496.57, -1586.42, 4944.26}, {2015, -29441.46, -1501.77, 4795.99},
    {2020, -29403.41, -1451.37, 4653.35}, {2025, -29350.0, -1410.3, 4545.5},
};
constexpr int kNumEpochs = sizeof(kEpochs) / sizeof(kEpochs[0]);
// Secular variation after the last epoch, nT per year.
constexpr double kSvG10 = 12.6, kSvG11 = 10.0, kSvH11 = -21.5;

// Modified Julian date of day number 1.0 (2000-01-01 00:00:00).
constexpr double kMjdOfDayOne = 51544.0;

// <a, X> and <a, Z> of Hapgood's notation, angle in degrees.
void rotX(double angle, double M[3][3]) {
    const double c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    const double rows[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            M[i][k] = rows[i][k];
}

void rotZ(double angle, double M[3][3]) {
    const double c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    const double rows[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            M[i][k] = rows[i][k];
}

} // namespace

void igrfDipole(double decimalYear, double* g10, double* g11, double* h11) {
    if (decimalYear <= kEpochs[0].year) {
        *g10 = kEpochs[0].g10;
        *g11 = kEpochs[0].g11;
        *h11 = kEpochs[0].h11;
        return;
    }
    const DipoleEpoch& last = kEpochs[kNumEpochs - 1];
    if (decimalYear >= last.year) {
        const double dt = decimalYear - last.year;
        *g10 = last.g10 + kSvG10 * dt;
        *g11 = last.g11 + kSvG11 * dt;
        *h11 = last.h11 + kSvH11 * dt;
        return;
    }
    int i = 0;
    // The earlier checks keep decimalYear strictly inside the table, so i + 1 always names an
    // epoch after it.
    while (i + 1 < kNumEpochs && kEpochs[i + 1].year <= decimalYear)
        ++i;
    const DipoleEpoch& a = kEpochs[i];
    const DipoleEpoch& b = kEpochs[i + 1];
    const double f = (decimalYear - a.year) / (b.year - a.year);
    *g10 = a.g10 + f * (b.g10 - a.g10);
    *g11 = a.g11 + f * (b.g11 - a.g11);
    *h11 = a.h11 + f * (b.h11 - a.h11);
}

double decimalYearOfDayNumber(double dayNumber) {
    const double mjd = kMjdOfDayOne + dayNumber - 1.0;
    const double mjdDay = std::floor(mjd);
    // Julian day number of the civil day that starts at mjdDay.
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(mjdDay) + 2400001);
    const double yearStart = static_cast<double>(QDate(date.year(), 1, 1).toJulianDay());
    const double days = static_cast<double>(date.daysInYear());
    // The fraction is the whole days elapsed in the year plus the day's own fraction, over the
    // year's length. For example, day number 1.5 falls on a year's first day and gives 0.5/366 in
    // a 366-day year.
    return date.year() +
           (static_cast<double>(date.toJulianDay()) - yearStart + (mjd - mjdDay)) / days;
}

void dipoleAxisGse(double dayNumber, double axis[3]) {
    const double mjd = kMjdOfDayOne + dayNumber - 1.0;
    const double mjd0 = std::floor(mjd);
    // t0 counts centuries of 36525 days from MJD 51544.5 to the start of the day, and hours gives
    // the time since that start. The angles below are linear in both and are in degrees.
    const double t0 = (mjd0 - 51544.5) / 36525.0;
    const double hours = (mjd - mjd0) * 24.0;

    const double gmst = 100.461 + 36000.770 * t0 + 15.04107 * hours;
    const double obliquity = 23.439 - 0.013 * t0;
    const double meanAnomaly = 357.528 + 35999.050 * t0 + 0.04107 * hours;
    const double meanLongitude = 280.460 + 36000.772 * t0 + 0.04107 * hours;
    const double sunLongitude = meanLongitude +
                                (1.915 - 0.0048 * t0) * std::sin(meanAnomaly * kDegToRad) +
                                0.020 * std::sin(2.0 * meanAnomaly * kDegToRad);

    double g10 = 0, g11 = 0, h11 = 0;
    igrfDipole(decimalYearOfDayNumber(dayNumber), &g10, &g11, &h11);
    // These are the longitude and latitude of the dipole axis from the degree-one terms, in
    // degrees; qGeo is the unit vector at those angles.
    const double lambdaD = std::atan(h11 / g11) / kDegToRad;
    const double phiD =
        90.0 -
        std::atan((g11 * std::cos(lambdaD * kDegToRad) + h11 * std::sin(lambdaD * kDegToRad)) /
                  g10) /
            kDegToRad;
    const double qGeo[3] = {std::cos(phiD * kDegToRad) * std::cos(lambdaD * kDegToRad),
                            std::cos(phiD * kDegToRad) * std::sin(lambdaD * kDegToRad),
                            std::sin(phiD * kDegToRad)};

    // GEO = T1 GEI, GSE = T2 GEI, so GSE = T2 T1^T GEO.
    double t1[3][3], t1t[3][3], zSun[3][3], xEps[3][3], t2[3][3], geoToGse[3][3];
    rotZ(gmst, t1);
    rotation::transpose(t1, t1t);
    rotZ(sunLongitude, zSun);
    rotX(obliquity, xEps);
    rotation::multiply(zSun, xEps, t2);
    rotation::multiply(t2, t1t, geoToGse);
    rotation::applyToVector(geoToGse, qGeo, axis);
}

double gsmRotationAngle(double dayNumber) {
    double axis[3];
    dipoleAxisGse(dayNumber, axis);
    // atan2(y, z) is the axis' angle about GSE X, measured from Z toward Y; for example, axis (0,
    // 0.2, 0.98) gives about 11.5 degrees.
    return std::atan2(axis[1], axis[2]) / kDegToRad;
}

void gse2gsm(double dayNumber, double TR[3][3]) {
    // The X rotation by minus that angle is the matrix applyRotation uses to take the moments from
    // GSE to GSM.
    rotX(-gsmRotationAngle(dayNumber), TR);
}
