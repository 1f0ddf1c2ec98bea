/*
 * Computes the GSE-to-GSM rotation for a time. The dipole axis comes from first-degree
 * coefficients interpolated in fractional years. That axis is carried from geographic coordinates
 * through GEI into GSE, and its angle in the GSE y–z plane gives the rotation about x. dipoleAt,
 * fractionalYear and the two elementary rotations serve only gseToGsm.
 */
#include "tools/synth/gsm_frame.h"

#include <cmath>

namespace synth {

namespace {

struct DipoleEpoch {
    double year, g10, g11, h11; // nT
};

// IGRF-14 first-degree coefficients; after 2025 the secular variation per year continues.
constexpr DipoleEpoch kIgrf[] = {
    {1990, -29775.0, -1848.0, 5406.0},    {1995, -29692.0, -1784.0, 5306.0},
    {2000, -29619.4, -1728.2, 5186.1},    {2005, -29554.63, -1669.05, 5077.99},
    {2010, -29496.57, -1586.42, 4944.26}, {2015, -29441.46, -1501.77, 4795.99},
    {2020, -29403.41, -1451.37, 4653.35}, {2025, -29350.0, -1410.3, 4545.5},
};
// Rates in nT per year added to the last epoch; its year field is never read.
constexpr DipoleEpoch kSecularAfter2025{0, 12.6, 10.0, -21.5};

// Past the last epoch the rates extrapolate, e.g. 2027.5 gives g10 = −29350 + 12.6 × 2.5 =
// −29318.5. Otherwise i stops at most at n − 2, so i + 1 is always valid, and years before 1990
// extrapolate from the first interval. Example: 2012.5 gives i = 4 and w = 0.5, so g10 =
// −29469.015.
DipoleEpoch dipoleAt(double year) {
    constexpr int n = int(sizeof kIgrf / sizeof kIgrf[0]);
    if (year >= kIgrf[n - 1].year) {
        const double dt = year - kIgrf[n - 1].year;
        return {year, kIgrf[n - 1].g10 + kSecularAfter2025.g10 * dt,
                kIgrf[n - 1].g11 + kSecularAfter2025.g11 * dt,
                kIgrf[n - 1].h11 + kSecularAfter2025.h11 * dt};
    }
    int i = 0;
    while (i + 2 < n && year >= kIgrf[i + 1].year)
        ++i;
    const double w = (year - kIgrf[i].year) / (kIgrf[i + 1].year - kIgrf[i].year);
    const auto mix = [w](double a, double b) { return a + (b - a) * w; };
    return {year, mix(kIgrf[i].g10, kIgrf[i + 1].g10), mix(kIgrf[i].g11, kIgrf[i + 1].g11),
            mix(kIgrf[i].h11, kIgrf[i + 1].h11)};
}

// <a, Z> and <a, X> of Hapgood's notation (a in degrees).
Mat3 aboutZ(double a) {
    const double c = std::cos(a * kDegToRad), s = std::sin(a * kDegToRad);
    return Mat3{Vec3{c, s, 0}, Vec3{-s, c, 0}, Vec3{0, 0, 1}};
}
Mat3 aboutX(double a) {
    const double c = std::cos(a * kDegToRad), s = std::sin(a * kDegToRad);
    return Mat3{Vec3{1, 0, 0}, Vec3{0, c, s}, Vec3{0, -s, c}};
}

bool leapYear(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Calendar year with its fraction, counted from 1 January 0h of the year.
double fractionalYear(int64_t unixMillis) {
    const double days = double(unixMillis) / 86400000.0;
    int64_t year = 1970;
    double start = 0; // days since 1970 at the year's start
    while (days >= start + (leapYear(year) ? 366 : 365))
        start += leapYear(year++) ? 366 : 365;
    while (days < start)
        start -= leapYear(--year) ? 366 : 365;
    return double(year) + (days - start) / (leapYear(year) ? 366.0 : 365.0);
}

} // namespace

Mat3 gseToGsm(int64_t unixMillis) {
    // floor keeps the hours in [0, 24) for times before 1970 too.
    const double dayNumber = std::floor(double(unixMillis) / 86400000.0);
    const double mjd = dayNumber + 40587.0; // MJD at 0h UT of the day
    const double hours = (double(unixMillis) / 86400000.0 - dayNumber) * 24.0;
    // Julian centuries from MJD 51544.5.
    const double t0 = (mjd - 51544.5) / 36525.0;

    const double theta = 100.461 + 36000.770 * t0 + 15.04107 * hours;
    // theta is the sidereal angle in degrees.
    const Mat3 geiToGeo = aboutZ(theta);
    const double eps = 23.439 - 0.013 * t0;
    const double m = 357.528 + 35999.050 * t0 + 0.04107 * hours;
    const double l = 280.460 + 36000.772 * t0 + 0.04107 * hours;
    const double lambdaSun =
        l + (1.915 - 0.0048 * t0) * std::sin(m * kDegToRad) + 0.020 * std::sin(2 * m * kDegToRad);
    // A GEI vector is rotated by the obliquity about x, then by the sun's ecliptic longitude about
    // z.
    const Mat3 geiToGse = multiply(aboutZ(lambdaSun), aboutX(eps));

    const DipoleEpoch d = dipoleAt(fractionalYear(unixMillis));
    const double lambdaD = std::atan(d.h11 / d.g11);
    const double phiD =
        kPi / 2 - std::atan((d.g11 * std::cos(lambdaD) + d.h11 * std::sin(lambdaD)) / d.g10);
    const Vec3 qGeo{std::cos(phiD) * std::cos(lambdaD), std::cos(phiD) * std::sin(lambdaD),
                    std::sin(phiD)};
    // geiToGeo is transposed to carry the geographic axis into GEI, which is then rotated into
    // GSE.
    const Vec3 qGse = multiply(multiply(geiToGse, transpose(geiToGeo)), qGeo);
    // psi is the dipole axis's angle from GSE z toward y, in degrees; a rotation by −psi about x
    // gives the GSM rows.
    const double psi = std::atan2(qGse[1], qGse[2]) / kDegToRad;
    return aboutX(-psi);
}

} // namespace synth
