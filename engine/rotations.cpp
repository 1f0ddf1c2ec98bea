/*
 * Builds 3x3 rotation matrices between the output frames and applies them to vectors and tensors.
 * Each builder fills a caller-supplied TR. sc2gse first turns by the sun azimuth about x and then
 * maps into GSE through the spin-axis direction. gse2bfa and gseToSr2 build orthonormal frames
 * whose third row is the field or the spin axis. The helpers in rotation chain the matrices with
 * multiply and apply them as M x or M P M^T.
 */
#include "engine/rotations.h"

#include "engine/toran_data.h"
#include "vocabulary/sun_pulse.h"

#include <cmath>

void sc2gse(double lambda, double phi, double TR[3][3], double spos) {
    // rot turns the y-z plane about x by the sun azimuth derived from spos.
    const double sunaz = sunAzimuthDeg(spos) * kDegToRad;
    const double rot[3][3] = {{1.0, 0.0, 0.0},
                              {0.0, std::cos(sunaz), std::sin(sunaz)},
                              {0.0, -std::sin(sunaz), std::cos(sunaz)}};
    const double cl = std::cos(lambda * kDegToRad), sl = std::sin(lambda * kDegToRad);
    const double cp = std::cos(phi * kDegToRad), sp = std::sin(phi * kDegToRad);
    // s equals 1 minus (cos lambda cos phi) squared, the squared y-z length of the spin axis.
    // Multiplying by beta brings the second and third columns to unit length.
    const double s = sl * sl + cl * cl * sp * sp;
    const double beta = 1.0 / std::sqrt(s);
    // First column: the spin axis in GSE.
    const double t[3][3] = {{cl * cp, s * beta, 0.0},
                            {cl * sp, -beta * cl * cl * cp * sp, beta * sl},
                            {sl, -beta * cl * sl * cp, -beta * cl * sp}};
    // TR = t · rot, so the sun-azimuth turn acts on a spacecraft vector first.
    rotation::multiply(t, rot, TR);
}

void gse2bfa(double bx, double by, double bz, double TR[3][3]) {
    const double b = std::sqrt(bx * bx + by * by + bz * bz);
    bx /= b;
    by /= b;
    bz /= b;
    // m is the length of the field direction's y-z part. Below 1e-12 the general rows would divide
    // by almost zero.
    const double m = std::sqrt(by * by + bz * bz);
    if (m < 1e-12) {
        // Field along x: any right-handed pair perpendicular to it will do.
        const double sign = bx < 0.0 ? -1.0 : 1.0;
        // With bx = -1 the rows are (0,1,0), (0,0,-1), (-1,0,0). Their determinant is 1, and the
        // third axis points along the field, -x.
        const double rows[3][3] = {{0.0, 1.0, 0.0}, {0.0, 0.0, sign}, {sign, 0.0, 0.0}};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                TR[i][k] = rows[i][k];
        return;
    }
    // Row 1 is the part of x perpendicular to b, normalised: (x - bx b)/m. Row 2 is b × x / m, and
    // row 3 is b. Example: B = (0,0,5) gives the identity.
    TR[0][0] = m;
    TR[0][1] = -bx * by / m;
    TR[0][2] = -bx * bz / m;
    TR[1][0] = 0.0;
    TR[1][1] = bz / m;
    TR[1][2] = -by / m;
    TR[2][0] = bx;
    TR[2][1] = by;
    TR[2][2] = bz;
}

namespace rotation {

void sensorToSpacecraft(double TR[3][3]) {
    constexpr double c30 = 0.8660254037844386, s30 = 0.5;
    // Spacecraft x takes sensor z, and the sensor x-y plane is turned by 30 degrees into
    // spacecraft y-z.
    const double rows[3][3] = {{0.0, 0.0, 1.0}, {c30, s30, 0.0}, {-s30, c30, 0.0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            TR[i][k] = rows[i][k];
}

void gseToSr2(double latitude, double longitude, double TR[3][3]) {
    const double phi = longitude * kDegToRad;
    // theta is the colatitude, and (ax, ay, az) is the unit spin axis. The rows follow gse2bfa
    // with the axis in place of the field. Latitude 90 gives the identity.
    const double theta = (90.0 - latitude) * kDegToRad;
    const double ax = std::sin(theta) * std::cos(phi);
    const double ay = std::sin(theta) * std::sin(phi);
    const double az = std::cos(theta);
    const double r = 1.0 / std::sqrt(ay * ay + az * az);
    TR[0][0] = (ay * ay + az * az) * r;
    TR[0][1] = -ax * ay * r;
    TR[0][2] = -ax * az * r;
    TR[1][0] = 0.0;
    TR[1][1] = az * r;
    TR[1][2] = -ay * r;
    TR[2][0] = ax;
    TR[2][1] = ay;
    TR[2][2] = az;
}

void sr2ToIsr2(double TR[3][3]) {
    // Applying this matrix twice gives the identity.
    const double rows[3][3] = {{1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, -1.0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            TR[i][k] = rows[i][k];
}

void multiply(const double A[3][3], const double B[3][3], double out[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            out[i][k] = A[i][0] * B[0][k] + A[i][1] * B[1][k] + A[i][2] * B[2][k];
}

void transpose(const double A[3][3], double out[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            out[i][k] = A[k][i];
}

void applyToVector(const double M[3][3], const double x[3], double out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = M[i][0] * x[0] + M[i][1] * x[1] + M[i][2] * x[2];
}

void rotateVector(const double M[3][3], double x[3]) {
    double out[3];
    // The temporary out keeps x from aliasing the output of applyToVector.
    applyToVector(M, x, out);
    x[0] = out[0];
    x[1] = out[1];
    x[2] = out[2];
}

void rotateTensor(const double M[3][3], double P[3][3]) {
    double MP[3][3], Mt[3][3];
    // MP and Mt are temporaries, so the final multiply writes P without reading it.
    multiply(M, P, MP);
    transpose(M, Mt);
    multiply(MP, Mt, P);
}

} // namespace rotation
