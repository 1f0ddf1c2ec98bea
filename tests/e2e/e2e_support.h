#pragma once

// Shared pieces of the end-to-end tests: generating inputs with known truth, running the driver,
// reading the moments file back, and the truth of a spin in the frame of a run.

#include "engine/run_request.h"
#include "tools/synth/plasma_model.h"
#include "tools/synth/synth_config.h"
#include "tools/synth/synth_run.h"

#include <QString>
#include <map>
#include <vector>

namespace e2e {

struct Generated {
    synth::SynthConfig config;
    synth::SynthOutputs files;
    QString dir;
};

// A configuration of `spins` spins of spacecraft 1 with a constant plasma (no slow variation, no
// noise) and the given products.
synth::SynthConfig baseConfig(int spins, std::vector<synth::Product> products);
// Writes the configuration's files into a fresh folder; fails the current test on error.
Generated generate(const QString& name, const synth::SynthConfig& config);

// Every moment selected for writing.
sWML allMoments();
// A request for the distribution files given (file 2 may be empty), output in the generated
// folder, every moment selected.
RunRequest request(const Generated& g, const QString& toran1, const QString& toran2 = {});
void addPotential(RunRequest* r, const QString& path);
void addField(RunRequest* r, const QString& path);
void addAux(RunRequest* r, const QString& path);

// One record of a moments file: its time text and every variable's values by name.
struct Row {
    QString time;
    std::map<QString, std::vector<double>> values;
    const std::vector<double>& operator[](const QString& name) const;
    double one(const QString& name) const { return (*this)[name].at(0); }
};

struct Outcome {
    int status = 0;
    int records = -1;
    QString stdoutText;
    std::vector<Row> rows;
};

// Runs the driver (capturing what it prints on standard output) and reads the output back.
Outcome run(const RunRequest& r);
// Reads a moments file; empty when it cannot be read.
std::vector<Row> readMoments(const QString& path);

// The plasma's exact values at a time of the run, in the frame of a coordinate-system code.
struct Truth {
    synth::Moments moments;
    synth::FrameMoments frame;
    synth::Vec3 fieldGse{};
    double potential = 0.0; // spacecraft potential, V
};
Truth truthAt(const synth::SynthConfig& c, double secondsAfterStart, int coordinateSystem);
// Seconds after the start of the run of a record's time text.
double secondsAfterStart(const synth::SynthConfig& c, const QString& isoTime);
// The spin a record belongs to (its time lies inside the spin).
int spinOf(const synth::SynthConfig& c, const QString& isoTime);

// Relative difference |a - b| / |b|.
double relative(double a, double b);

} // namespace e2e
