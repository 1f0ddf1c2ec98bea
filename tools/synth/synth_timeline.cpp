#include "tools/synth/synth_timeline.h"

#include <cmath>

namespace synth {

namespace {
// Values that the support files carry with a fixed number of decimals are used at that
// precision throughout, so that what a reader gets back is exactly what shaped the data.
double fileRound(double value, double scale) {
    return std::round(value * scale) / scale;
}
} // namespace

Timeline::Timeline(const SynthConfig& config) : config_(config) {
    SplitMix rng(config.seed ^ 0x5EED0F5E7A11ULL);
    for (double& p : phases_)
        p = 2 * kPi * rng.uniform();
}

int64_t Timeline::millisAt(double seconds) const {
    return config_.startMillis + std::llround(seconds * 1000.0);
}

double Timeline::wave(int k, double seconds) const {
    return std::sin(2 * kPi * seconds / config_.variationPeriod + phases_[k]);
}

Vec3 Timeline::fieldAt(double t) const {
    const double a = config_.variation;
    const Vec3& b0 = config_.plasma.field;
    // The field swings about GSE z and breathes in strength.
    const double angle = a * 30.0 * kDegToRad * wave(6, t);
    const double scale = 1 + 0.3 * a * wave(7, t);
    const double c = std::cos(angle), s = std::sin(angle);
    return {fileRound(scale * (c * b0[0] - s * b0[1]), 1e4),
            fileRound(scale * (s * b0[0] + c * b0[1]), 1e4), fileRound(scale * b0[2], 1e4)};
}

double Timeline::potentialAt(double t) const {
    return fileRound(config_.plasma.potential * (1 + config_.variation * wave(8, t)), 1e4);
}

PlasmaState Timeline::stateAt(double t) const {
    const double a = config_.variation;
    const PlasmaState& p0 = config_.plasma;
    PlasmaState s = p0;
    s.core.density = p0.core.density * (1 + a * wave(0, t));
    const Vec3& v0 = p0.core.velocity;
    const double speed = std::sqrt(dot(v0, v0));
    for (int i = 0; i < 3; ++i)
        s.core.velocity[i] = v0[i] + 0.5 * a * speed * wave(1 + i, t);
    s.core.tPara = p0.core.tPara * (1 + 0.5 * a * wave(4, t));
    s.core.tPerp = p0.core.tPerp * (1 + 0.5 * a * wave(5, t));
    s.field = fieldAt(t);
    s.potential = potentialAt(t);
    s.beam.density = p0.beam.density * (1 + a * wave(9, t));
    const double bNorm = std::sqrt(dot(s.field, s.field));
    const double along = p0.beam.velocity[0];
    for (int i = 0; i < 3; ++i)
        s.beam.velocity[i] = s.core.velocity[i] + along * s.field[i] / bNorm;
    return s;
}

double Timeline::auxRecordCentre(double seconds) const {
    const int64_t ms = millisAt(seconds);
    int64_t minute = ms / 60000;
    if (ms % 60000 < 0)
        --minute;
    return double(minute * 60000 + 30000 - config_.startMillis) / 1000.0;
}

Attitude Timeline::attitudeAt(int spacecraft, double seconds) const {
    const double centre = auxRecordCentre(seconds);
    const int k = spacecraft - config_.spacecraft;
    Attitude a;
    a.latitude = config_.spinAxisLatitude + config_.attitudeDrift * centre / 3600.0 + 0.3 * k;
    a.latitude = std::fmax(-90.0, std::fmin(90.0, a.latitude));
    a.longitude = std::fmod(config_.spinAxisLongitude + 1.1 * k + 360.0, 360.0);
    a.latitude = fileRound(a.latitude, 1e6);
    a.longitude = fileRound(a.longitude, 1e6);
    return a;
}

double Timeline::sunAzimuth(int spin) const {
    double az = std::fmod(config_.sunPhase + config_.sunDrift * spin, 360.0);
    if (az < 0)
        az += 360.0;
    if (config_.rephaseVariable)
        return sunAzimuthForRephaseCounts(std::round(rephaseCountsForSunAzimuth(az)));
    // Angle_SR2phi is written with three decimals; the offsets between it and the sun azimuth
    // are whole degrees, so a sun azimuth on the same 0.001° grid survives the round trip.
    return std::round(az * 1000.0) / 1000.0;
}

} // namespace synth
