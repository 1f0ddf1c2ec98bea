#pragma once

// Time and calendar utilities: leap years and days of the year, the day number used for every
// comparison of times, the archive's ISO time texts, spin and azimuth timing, and linear
// interpolation. Pure functions without state.
//
// Times are carried in three forms:
//  - the archive's ISO text YYYY-MM-DDThh:mm:ss.sssZ (year at 0..3, month 5..6, day 8..9, "T" at
//    10, clock text from 11);
//  - seconds of the day (double);
//  - the day number (double): days counted from the start of 2000, 2000-01-01 00:00:00 being 1.0,
//    the fraction the time of day (one millisecond is 1/86400000).

#include <QDate>
#include <QString>
#include <QStringView>
#include <string_view>

// Result of qTimeToDec for a text that is no archive time.
inline constexpr double kBadDayNumber = -100.0;
// Buffer sizes for the text-writing functions (terminating NUL included).
inline constexpr int kClockTextSize = 13;   // hh:mm:ss.mmm
inline constexpr int kIsoTimeTextSize = 25; // YYYY-MM-DDThh:mm:ss.mmmZ

// --- calendar -----------------------------------------------------------------------------------

// 366 for a Gregorian leap year, else 365.
int maxDaysInYear(int year);
// Day of the year of a date. Not validated: a month of 1 or less gives `day` itself.
int daytodoy(int year, int month, int day);
// Day of the month (iwhich 1) or month (any other iwhich) of a day of the year; 0 when the day
// lies beyond the year's end.
int doytoday(int year, int doy, int iwhich);
// Day number of a year, day of the year and milliseconds of the day. Years before 2000 count as
// 2000.
double timeToDec(int year, int doy, int timeMs);
// Year (iwhich 0 or anything but 1 and 2), month (1) or day (2) of a YYYY-MM-DD text; each field
// is read as a plain decimal number, non-digits giving 0.
int date_extr(QStringView date, int iwhich);
int date_extr(std::string_view date, int iwhich);
// Calendar date of an ISO text; an unreadable field gives an invalid date.
QDate toQDate(QStringView in);

// --- ISO texts and day numbers ------------------------------------------------------------------

// Seconds of the day of a clock text hh:mm:ss.ssssss (hours at 0..1, minutes at 3..4, seconds
// with fraction in the six characters from 6); unreadable fields count as 0.
double time_to_tis(QStringView timein);
double time_to_tis(std::string_view timein);
// Day number of an archive time YYYY-MM-DDThh:mm:ss[.f]Z, rounded to the millisecond. The
// fraction may have 0 to 9 digits, the "Z" may be missing and trailing blanks are allowed;
// anything else (leading blanks, an impossible date or clock) gives kBadDayNumber.
double qTimeToDec(QStringView in);
double qTimeToDec(std::string_view in);
// The archive time text with milliseconds (YYYY-MM-DDThh:mm:ss.mmmZ) of a day number, rounded to
// the millisecond. Writes kIsoTimeTextSize characters including the NUL; returns 100, or -100
// (writing an empty text) for a day number that is not finite or outside the years 0..9999.
int decToIsoTime(double dayNumber, char* text);
// The same as a string; empty for a day number that has no text.
QString decToIsoTime(double dayNumber);
// True when [start1, end1) and [start2, end2) overlap; spans that only touch do not.
bool timeDateOverlapCheck(QStringView start1, QStringView end1, QStringView start2,
                          QStringView end2);
// Spin start and end as day numbers from a record's centre time and its lower and upper deltas
// in seconds; both kBadDayNumber when the centre time does not read.
void getSpinStartEnd(QStringView timeDateToran, double time_tags_DeltaLower,
                     double time_tags_DeltaUpper, double& spinStart, double& spinEnd);
// Clock text hh:mm:ss.mmm of seconds of the day, rounded to the millisecond, into a buffer of
// kClockTextSize characters. No wrap at midnight: 86400.5 s gives 24:00:00.500.
void MilliToStr(char* str, double secs);

// --- spin and azimuth timing --------------------------------------------------------------------

// Seconds of the day at which a sensor looked in azimuth `in` (degrees) during a spin that starts
// at `tis` and lasts `spinDuration` seconds; `spos` is the sun-pulse position in 1/16384 of a
// turn, `sensor` 0 for LEEA (which looks the opposite way) and 1 for HEEA.
double procAzi(double tis, double in, int spos, double spinDuration, int sensor);
// Time tag of an azimuth sector of a record: `in` is the record's centre time, `inLow`/`inUpp`
// its lower and upper time deltas (s), `aziCentre`/`aziLow`/`aziUpp` the sector's centre and
// deltas (degrees). Writes the sector's centre time as an ISO text into `out` and its lower and
// upper deltas (s) into `outLow`/`outUpp`. The date follows the centre across midnight, forward or
// back.
void generateDateTime(QStringView in, float inLow, float inUpp, int spos, float aziCentre,
                      float aziLow, float aziUpp, QString& out, float& outLow, float& outUpp,
                      int sensor);
// Bin edges of numBins equal bins between timeBegin and timeEnd into array[0..numBins].
void setAzimuthTimes(double timeBegin, double timeEnd, int numBins, double* array);
// Merges two ascending-or-not lists of times into one ascending list (array3, bins1 + bins2
// entries, at most kMaxMergedAzimuths) and tags each entry with the list it came from (1 or 2);
// equal values keep array1's first. With bins2 0, array3 is array1 and every tag is 1.
inline constexpr int kMaxMergedAzimuths = 128;
void generateMergedAzimuthList(const double* array1, const double* array2, int bins1, int bins2,
                               double* array3, int* arrayList);

// --- small helpers ------------------------------------------------------------------------------

// Straight line through (x1, y1) and (x2, y2) at x, extrapolating outside; the mean of y1 and y2
// when x1 equals x2.
double interpolateLinear(double x1, double x2, double y1, double y2, double x);
// Piece i of a text split at "_" with empty pieces dropped; empty when there is no such piece.
QString extract_us(QStringView in, int i);
