#pragma once

// GSE -> GSM: a rotation about the GSE x axis (the Sun direction) by the dipole tilt, which
// brings the Earth's magnetic dipole axis into the x-z plane. Hapgood's (1992) formulas for
// the sidereal time and the Sun's ecliptic longitude, with the IGRF dipole coefficients.

// IGRF dipole coefficients g10, g11, h11 (nT) at a decimal year: linear between the 5-year
// epochs, secular variation after the last epoch, held at the first epoch before it.
void igrfDipole(double decimalYear, double* g10, double* g11, double* h11);

// Decimal year of a day number (2000-01-01 00:00:00 = 1.0).
double decimalYearOfDayNumber(double dayNumber);

// The dipole axis (northern pole of the geomagnetic dipole) as a unit vector in GSE.
void dipoleAxisGse(double dayNumber, double axis[3]);

// Angle psi (degrees) with GSM = <-psi, X> GSE, that is the GSM z axis tilted by psi from GSE z
// towards GSE y.
double gsmRotationAngle(double dayNumber);

// The matrix of GSE -> GSM at a day number.
void gse2gsm(double dayNumber, double TR[3][3]);
