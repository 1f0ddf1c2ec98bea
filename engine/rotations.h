#pragma once

// Rotation matrices between the frames the moments can be written in: sensor, spacecraft, GSE,
// spin-reference (SR2), inverted SR2 (ISR2) and magnetic-field aligned (BFA). A matrix M maps a
// vector's components from the old frame to the new one: x' = M x; a tensor goes P' = M P M^T.

// Spacecraft frame -> GSE from the spin axis's GSE latitude lambda and longitude phi (degrees)
// and the sun-pulse phase spos (counts of 360/16384 degrees).
void sc2gse(double lambda, double phi, double TR[3][3], double spos);
// GSE -> field-aligned frame: the third axis along B. A field along x gets y as its first axis.
void gse2bfa(double bx, double by, double bz, double TR[3][3]);

namespace rotation {

// Sensor frame -> spacecraft frame (fixed mounting: sensor z is the spin axis).
void sensorToSpacecraft(double TR[3][3]);
// GSE -> SR2 from the spin axis's GSE latitude and longitude (degrees): the third axis along
// the spin axis.
void gseToSr2(double latitude, double longitude, double TR[3][3]);
// SR2 -> ISR2: turned by 180 degrees about x.
void sr2ToIsr2(double TR[3][3]);

void multiply(const double A[3][3], const double B[3][3], double out[3][3]);
void transpose(const double A[3][3], double out[3][3]);
// out = M x (out may not alias x).
void applyToVector(const double M[3][3], const double x[3], double out[3]);
// In place: x = M x.
void rotateVector(const double M[3][3], double x[3]);
// In place: P = M P M^T.
void rotateTensor(const double M[3][3], double P[3][3]);

} // namespace rotation
