// From the raw sums to the physical moments: bulk-frame temperature, pressure and heat flux,
// rotation into the requested frame, the split along the magnetic field, the electron current
// and the written units.

#include "engine/gsm_rotation.h"
#include "engine/rotations.h"
#include "engine/toran_data.h"

#include <cmath>

namespace {

// A single fill component marks the whole vector as fill for the callers below, which then skip or
// fill it as a unit.
bool anyFill3(const double* x) {
    return isFillValue(x[0]) || isFillValue(x[1]) || isFillValue(x[2]);
}

void setFill3(double* x) {
    x[0] = x[1] = x[2] = kFillValue;
}

double dot3(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Scale a value unless it is a fill.
void scaleValue(double* x, double factor) {
    if (!isFillValue(*x))
        *x *= factor;
}

void scale3(double* x, double factor) {
    for (int i = 0; i < 3; ++i)
        scaleValue(&x[i], factor);
}

// Split X into the parts parallel and perpendicular to B; the parallel magnitude carries the
// sign of B.X.
void splitAlongField(const double* B, const double* X, double* para, double* paraMag, double* perp,
                     double* perpMag) {
    // This is the projection of X on B: para = B (B.X)/|B|^2. With B = (0,0,-2) and X = (1,0,3): d
    // = -6, b2 = 4, para = (0,0,3), perp = (1,0,0), paraMag = -3 and perpMag = 1.
    const double d = dot3(B, X);
    const double b2 = dot3(B, B);
    // !(b2 > 0.0) also catches a NaN norm, and a zero field would divide by zero below, so every
    // output becomes fill instead.
    if (anyFill3(X) || isFillValue(d) || isFillValue(b2) || !(b2 > 0.0)) {
        setFill3(para);
        setFill3(perp);
        *paraMag = kFillValue;
        *perpMag = kFillValue;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        para[i] = B[i] * d / b2;
        perp[i] = X[i] - para[i];
    }
    const double magPara = std::sqrt(dot3(para, para));
    *paraMag = d < 0.0 ? -magPara : magPara;
    *perpMag = std::sqrt(dot3(perp, perp));
}

} // namespace

// Turns the raw sums into bulk-frame moments. It takes v = sm_nu / n, then computes temperature,
// pressure tensor and heat flux only when density, velocity and pressure are all usable. It sets
// each fill flag for applyRotation, calculateCurrents and adjustUnits to read.
void ToranData::convertToRelativeMoments() {
    densityIsFill = velocityIsFill = pressureIsFill = false;
    n = sm_n;
    if (isFillValue(n))
        densityIsFill = true;

    for (int i = 0; i < 3; ++i) {
        // n must be positive, so a zero or negative density gives a fill velocity instead of a
        // division by it.
        if (n > 0.0 && !densityIsFill && !isFillValue(sm_nu[i]))
            v[i] = sm_nu[i] / n;
        else
            v[i] = kFillValue;
        if (isFillValue(v[i]))
            velocityIsFill = true;
    }
    v_mag = velocityIsFill ? kFillValue : toMagnitude(v);

    for (int i = 0; i < 4; ++i)
        if (isFillValue(sm_P[i]))
            pressureIsFill = true;

    const bool usable = n > 0.0 && !densityIsFill && !velocityIsFill && !pressureIsFill;
    if (usable) {
        const double trace = sm_P[0] + sm_P[1] + sm_P[2];
        const double v2 = dot3(v, v);
        // With sm_P = P + n m v v, trace/n - m v^2 equals tr(P)/n = 3kT, hence the scaling by one
        // over 3k. For example, trace/n = 5 and m v^2 = 2 leave 3 before scaling.
        T = (trace / n - kElectronMass * v2) * kOneOverThreeK;
        double full[3][3];
        // sm_P holds the six independent entries of the symmetric tensor. vectorToTensorIndex
        // gives each its row and column, and both mirror cells are written, so full and P are
        // complete after the loop.
        for (int k = 0; k < 6; ++k) {
            int a = 0, b = 0;
            vectorToTensorIndex(k, &a, &b);
            full[a][b] = full[b][a] = sm_P[k];
            // Subtracting n m v_a v_b removes the momentum flux carried by the bulk flow, which
            // leaves the pressure in the plasma frame.
            P[a][b] = P[b][a] = sm_P[k] - n * kElectronMass * v[a] * v[b];
        }
        // Heat flux in the bulk frame from the lab-frame energy flux and momentum flux.
        for (int i = 0; i < 3; ++i) {
            // pv is row i of the lab-frame tensor times v. With full = P + n m v v and trace =
            // tr(P) + n m v^2, the terms taken from sm_Q amount to removing P.v, tr(P) v / 2 and
            // the bulk kinetic flux n m v^2 v / 2.
            const double pv = full[i][0] * v[0] + full[i][1] * v[1] + full[i][2] * v[2];
            H[i] = sm_Q[i] - trace * v[i] / 2.0 - pv + n * kElectronMass * v2 * v[i];
        }
    } else {
        T = kFillValue;
        for (auto& row : P)
            setFill3(row);
        setFill3(H);
    }

    // Q keeps the lab-frame energy flux whenever density and velocity exist, even if pressure is
    // fill; each fill component stays fill.
    if (n > 0.0 && !densityIsFill && !velocityIsFill) {
        for (int i = 0; i < 3; ++i)
            Q[i] = isFillValue(sm_Q[i]) ? kFillValue : sm_Q[i];
    } else {
        setFill3(Q);
    }
}

// fieldInFrame turns with the moments only once it holds a field. applyRotation leaves it fill
// until the GSE step, so the sensor-to-spacecraft matrix never touches it.
void ToranData::rotateMoments(const double M[3][3]) {
    rotation::rotateVector(M, v);
    rotation::rotateVector(M, Q);
    rotation::rotateVector(M, H);
    rotation::rotateTensor(M, P);
    if (!anyFill3(fieldInFrame))
        rotation::rotateVector(M, fieldInFrame);
}

// Chains rotations from the sensor frame: sensor to spacecraft, then spacecraft to GSE, then at
// most one of GSE to SR2 (and on to ISR2), GSM or the field-aligned frame. It returns 100 when the
// pitch-angle product is already field-aligned and 1 when the moments are fill. It returns -1 when
// a needed input is missing, with every vector and split set to fill. Otherwise it returns 0, or
// -1 when generateParaPerp fails.
int ToranData::applyRotation(int coordinateSystem) {
    // The pitch-angle product is field-aligned already.
    if (coordinateSystem == kCoordBFA && pitchAngleProduct)
        return 100;
    if (densityIsFill || velocityIsFill || pressureIsFill)
        return 1;

    // The field is reset first, so a record that stops at the sensor or spacecraft frame, or fails
    // before GSE, never splits along a field left from an earlier record.
    setFill3(fieldInFrame);
    const auto fail = [this]() {
        setAllVectorsToFills();
        setAllParaPerpToFills();
        return -1;
    };

    if (coordinateSystem != kCoordSensor) {
        double M[3][3];
        rotation::sensorToSpacecraft(M);
        rotateMoments(M);
        currentCoordinateSystem = kCoordSpacecraft;
    }

    if (coordinateSystem != kCoordSensor && coordinateSystem != kCoordSpacecraft) {
        if (isFillValue(spos) || isFillValue(spinAxisLatitudeGSE) ||
            isFillValue(spinAxisLongitudeGSE))
            return fail();
        double M[3][3];
        sc2gse(spinAxisLatitudeGSE, spinAxisLongitudeGSE, M, spos);
        rotateMoments(M);
        // fgmB is copied after the GSE rotation, so it is taken as a GSE vector. Only the SR2,
        // ISR2 or GSM matrices that follow turn it together with the moments.
        for (int i = 0; i < 3; ++i)
            fieldInFrame[i] = fgmB[i];
        currentCoordinateSystem = kCoordGSE;

        if (coordinateSystem == kCoordSR2 || coordinateSystem == kCoordISR2) {
            rotation::gseToSr2(spinAxisLatitudeGSE, spinAxisLongitudeGSE, M);
            rotateMoments(M);
            currentCoordinateSystem = kCoordSR2;
            if (coordinateSystem == kCoordISR2) {
                rotation::sr2ToIsr2(M);
                rotateMoments(M);
                currentCoordinateSystem = kCoordISR2;
            }
        } else if (coordinateSystem == kCoordGSM) {
            double day = spinTimeDayNumber;
            // Without a positive spin day number, the midpoint of the spin's begin and end times
            // is used instead; for example, 10.2 and 10.4 give 10.3.
            if (!(day > 0.0) && beginDateTimeSpin > 0.0 && endDateTimeSpin > 0.0)
                day = (beginDateTimeSpin + endDateTimeSpin) / 2.0;
            if (!(day > 0.0))
                return fail();
            gse2gsm(day, M);
            rotateMoments(M);
            currentCoordinateSystem = kCoordGSM;
        } else if (coordinateSystem == kCoordBFA) {
            // The field-aligned matrix is built from fgmB itself, so a fill or zero field gives no
            // direction and the record fails.
            if (anyFill3(fgmB) || !(dot3(fgmB, fgmB) > 0.0)) {
                magFieldIsFill = true;
                return fail();
            }
            gse2bfa(fgmB[0], fgmB[1], fgmB[2], M);
            rotateMoments(M);
            currentCoordinateSystem = kCoordBFA;
        }
    }
    return generateParaPerp() < 0 ? -1 : 0;
}

// Splits v, Q and H along fieldInFrame and reduces P to parallel and perpendicular parts. It
// returns -1 in the sensor or spacecraft frame, where no field is set, -2 when the field is fill,
// and 0 otherwise.
int ToranData::generateParaPerp() {
    if (currentCoordinateSystem == kCoordSensor || currentCoordinateSystem == kCoordSpacecraft) {
        setAllParaPerpToFills();
        return -1;
    }
    const double* B = fieldInFrame;
    if (anyFill3(B)) {
        setAllParaPerpToFills();
        magFieldIsFill = true;
        return -2;
    }
    splitAlongField(B, v, vpara, &vpara_mag, vperp, &vperp_mag);
    splitAlongField(B, Q, Qpara, &Qpara_mag, Qperp, &Qperp_mag);
    splitAlongField(B, H, Hpara, &Hpara_mag, Hperp, &Hperp_mag);

    // A zero or NaN field, or any fill row of P, fills all the pressures and the temperatures
    // derived from them.
    bool pressureFill = !(dot3(B, B) > 0.0);
    for (const auto& row : P)
        if (anyFill3(row))
            pressureFill = true;
    if (pressureFill) {
        Ppara = Pperp = Pperpx = Pperpy = kFillValue;
    } else {
        double M[3][3], Pb[3][3];
        // A copy of P is rotated into the frame built from B, and Pb[2][2] is taken as parallel
        // while Pb[0][0] and Pb[1][1] are the two perpendicular parts. For example, perpendicular
        // values of 2 and 4 give Pperp = 3.
        gse2bfa(B[0], B[1], B[2], M);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                Pb[i][k] = P[i][k];
        rotation::rotateTensor(M, Pb);
        Ppara = std::fabs(Pb[2][2]);
        Pperpx = std::fabs(Pb[0][0]);
        Pperpy = std::fabs(Pb[1][1]);
        Pperp = (Pperpx + Pperpy) / 2.0;
    }
    if (!(n > 0.0) || pressureFill) {
        Tpara = Tperp = Tperpx = Tperpy = kFillValue;
    } else {
        // Each temperature is the pressure divided by n k, the ideal-gas relation that also gave T
        // from the trace above.
        const double nk = n * kBoltzmann;
        Tpara = Ppara / nk;
        Tperp = Pperp / nk;
        Tperpx = Pperpx / nk;
        Tperpy = Pperpy / nk;
    }
    return 0;
}

// Current density is j = -e n v component by component, and the same factor is applied to the
// split velocities. It needs only density and velocity, and it reads vpara and vperp, so it runs
// after generateParaPerp.
void ToranData::calculateCurrents() {
    if (densityIsFill || velocityIsFill) {
        setFill3(j);
        setFill3(jpara);
        setFill3(jperp);
        j_mag = jpara_mag = jperp_mag = kFillValue;
        return;
    }
    const double en = kElementaryCharge * n;
    for (int i = 0; i < 3; ++i) {
        j[i] = isFillValue(v[i]) ? kFillValue : -en * v[i];
        jpara[i] = isFillValue(vpara[i]) ? kFillValue : -en * vpara[i];
        jperp[i] = isFillValue(vperp[i]) ? kFillValue : -en * vperp[i];
    }
    j_mag = isFillValue(v_mag) ? kFillValue : en * v_mag;
    // The electrons' current runs against their velocity: its parallel component has the
    // opposite sign.
    jpara_mag = isFillValue(vpara_mag) ? kFillValue : -en * vpara_mag;
    // vperp_mag comes from a square root, so jperp_mag stays non-negative, unlike the signed
    // parallel magnitude above.
    jperp_mag = isFillValue(vperp_mag) ? kFillValue : en * vperp_mag;
}

// Converts to the written units in place. Fill values pass through because scaleValue skips them.
// The split velocities and fluxes are scaled here, so this has to follow generateParaPerp; the
// currents keep their computed units.
void ToranData::adjustUnits() {
    if (!densityIsFill)
        scaleValue(&n, 1e-6); // m^-3 -> cm^-3
    if (!velocityIsFill) {    // m/s -> km/s
        scale3(v, 1e-3);
        scaleValue(&v_mag, 1e-3);
        scale3(vpara, 1e-3);
        scale3(vperp, 1e-3);
        scaleValue(&vpara_mag, 1e-3);
        scaleValue(&vperp_mag, 1e-3);
    }
    // K -> MK.
    scaleValue(&T, 1e-6);
    scaleValue(&Tpara, 1e-6);
    scaleValue(&Tperp, 1e-6);
    // Pa -> nPa.
    for (auto& row : P)
        scale3(row, 1e9);
    // The Q and H vectors, their splits and the split magnitudes are scaled together, and only
    // when both velocity and pressure are usable.
    if (!velocityIsFill && !pressureIsFill) { // W m^-2 -> uW m^-2
        for (double* x : {Q, H, Qpara, Qperp, Hpara, Hperp})
            scale3(x, 1e6);
        for (double* x : {&Qpara_mag, &Qperp_mag, &Hpara_mag, &Hperp_mag})
            scaleValue(x, 1e6);
    }
}
