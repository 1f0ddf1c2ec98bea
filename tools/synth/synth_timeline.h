#pragma once

// The run's course in time: spin times, the slowly changing plasma, spacecraft potential, field,
// attitude and sun phase. Every product is written from the same Timeline, so the files agree
// with each other and with the truth file.

#include "tools/synth/plasma_model.h"
#include "tools/synth/synth_config.h"

#include <cstdint>

namespace synth {

struct Attitude {
    double latitude = 0.0;  // deg, GSE
    double longitude = 0.0; // deg, GSE
};

// A small, fast, seedable generator (splitmix64): the same seed gives the same files.
class SplitMix {
public:
    explicit SplitMix(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * 0x1.0p-53; } // [0, 1)

private:
    uint64_t state_;
};

class Timeline {
public:
    explicit Timeline(const SynthConfig& config);

    const SynthConfig& config() const { return config_; }
    // Times in seconds after the start of the run.
    double spinStart(int spin) const { return spin * config_.spinPeriod; }
    double spinCentre(int spin) const { return (spin + 0.5) * config_.spinPeriod; }
    double runLength() const { return config_.spins * config_.spinPeriod; }
    int64_t millisAt(double seconds) const;

    // The plasma (with the spacecraft potential) at a time; the beam's velocity is in GSE.
    PlasmaState stateAt(double seconds) const;
    double potentialAt(double seconds) const;
    Vec3 fieldAt(double seconds) const;
    // Attitude of a spacecraft as the auxiliary file gives it for a time: constant over each
    // archive minute, the value at the minute's centre.
    Attitude attitudeAt(int spacecraft, double seconds) const;
    // Centre (seconds after the start) of the auxiliary record that covers a time.
    double auxRecordCentre(double seconds) const;
    // Sun azimuth (deg) of a spin, rounded as the file carries it so that the engine's reading of
    // the file gives back exactly this angle.
    double sunAzimuth(int spin) const;

private:
    double wave(int k, double seconds) const;

    SynthConfig config_;
    double phases_[12] = {};
};

} // namespace synth
