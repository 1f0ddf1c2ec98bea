/*
 * Helpers for the end-to-end tests. They generate synthetic inputs with known plasma, build
 * RunRequests for the driver and run it in-process with standard output captured. They also read
 * the resulting moments file back into rows keyed by variable name and recompute the exact plasma
 * values for comparison. Timing helpers turn a record's ISO time text into seconds and spin
 * numbers relative to the configuration's start.
 */
#include "e2e_support.h"

#include "engine/toran_moments.h"
#include "input/read_file.h"
#include "support/test_paths.h"
#include "tools/synth/synth_timeline.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace e2e {

synth::SynthConfig baseConfig(int spins, std::vector<synth::Product> products) {
    synth::SynthConfig c;
    c.spins = spins;
    c.products = std::move(products);
    // Zeroing variation, noise and drift keeps the plasma the same in every spin, so a single
    // truth value fits all records.
    c.variation = 0.0;
    c.noise = 0.0;
    c.sunDrift = 0.0;
    return c;
}

Generated generate(const QString& name, const synth::SynthConfig& config) {
    Generated g;
    g.config = config;
    g.dir = toran::test::scratchDir(name);
    QString error;
    const int status = synth::writeProducts(config, g.dir, &g.files, &error);
    // 100 is the success status. EXPECT rather than ASSERT records a failure but still returns g,
    // so callers go on with whatever files were written.
    EXPECT_EQ(status, 100) << error.toStdString();
    return g;
}

sWML allMoments() {
    sWML w;
    w.n = w.v = w.q = w.h = w.t = w.p = true;
    w.vpara = w.vperp = w.tpara = w.tperp = true;
    w.qpara = w.qperp = w.hpara = w.hperp = true;
    w.j = w.jpara = w.jperp = true;
    w.b = w.scp = true;
    return w;
}

RunRequest request(const Generated& g, const QString& toran1, const QString& toran2) {
    RunRequest r;
    // A source is switched on exactly when its path is non-empty, so passing an empty toran2
    // leaves the second file unused.
    r.useToran1 = !toran1.isEmpty();
    r.fileToran1 = toran1;
    r.useToran2 = !toran2.isEmpty();
    r.fileToran2 = toran2;
    r.WML = allMoments();
    r.fileName = g.dir + QStringLiteral("/moments.cef");
    r.guiOnOff = false;
    return r;
}

void addPotential(RunRequest* r, const QString& path) {
    r->usePotential = true;
    r->filePotential = path;
}
void addField(RunRequest* r, const QString& path) {
    r->useMagField = true;
    r->fileMagField = path;
}
void addAux(RunRequest* r, const QString& path) {
    r->useAuxGSE = true;
    r->fileAuxGSE = path;
}

const std::vector<double>& Row::operator[](const QString& name) const {
    // Missing names return this shared empty vector instead of inserting into the map, so callers
    // can test empty() on any name; one() uses at(0) and throws on a missing name.
    static const std::vector<double> none;
    const auto it = values.find(name);
    return it == values.end() ? none : it->second;
}

std::vector<Row> readMoments(const QString& path) {
    std::vector<Row> rows;
    ReadFile file;
    // Any open or header failure gives an empty vector, indistinguishable from a file with no
    // records.
    if (file.open(path) != 100 || file.readHeader() != 100)
        return rows;
    const int count = file.getNumVariables();
    while (file.readRecord(true) == 100) {
        Row row;
        for (int i = 0; i < count; ++i) {
            const QString name = file.getVariableName(i);
            // A type-0 variable is read as the record's epoch text into row.time and not stored
            // among the values.
            if (file.getVariableType(i) == 0) {
                file.getDataEpoch(i, &row.time);
                continue;
            }
            // Sized for at least one value, so a variable reporting zero values still gets a
            // buffer to write into.
            std::vector<double> values(static_cast<size_t>(std::max(1, file.getValueCount(i))));
            // Variables whose read fails are left out of the map, so they later read as empty
            // through operator[].
            if (file.getDataValue(i, values.data()) == 100)
                row.values[name] = values;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Outcome run(const RunRequest& r) {
    Outcome outcome;
    // The closing count line goes to standard output; catch it in a file.
    const QString captured = QFileInfo(r.fileName).absolutePath() + QStringLiteral("/stdout.txt");
    // Flushing first keeps output already buffered by the test from landing in the capture file.
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    FILE* sink = std::fopen(captured.toLocal8Bit().constData(), "w");
    // File descriptor 1 is pointed at the capture file, so prints from any code in the process
    // land there, not only those through the stdout FILE.
    dup2(fileno(sink), fileno(stdout));
    {
        ToranMoments moments;
        outcome.status = moments.run(r, &outcome.records);
    }
    // This second flush pushes the driver's still-buffered lines into the capture file before
    // descriptor 1 is switched back.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::fclose(sink);
    QFile text(captured);
    if (text.open(QIODevice::ReadOnly))
        outcome.stdoutText = QString::fromUtf8(text.readAll());
    outcome.rows = readMoments(r.fileName);
    return outcome;
}

double secondsAfterStart(const synth::SynthConfig& c, const QString& isoTime) {
    const QDateTime t = QDateTime::fromString(isoTime, Qt::ISODateWithMs);
    // Millisecond difference over 1000, e.g. 6500 ms after startMillis gives 6.5 s.
    return double(t.toMSecsSinceEpoch() - c.startMillis) / 1000.0;
}

int spinOf(const synth::SynthConfig& c, const QString& isoTime) {
    // floor of seconds over spin period; with a 4 s period, 14.5 s gives spin 3, and a time before
    // the start gives -1.
    return static_cast<int>(std::floor(secondsAfterStart(c, isoTime) / c.spinPeriod));
}

Truth truthAt(const synth::SynthConfig& c, double seconds, int coordinateSystem) {
    // A fresh Timeline is built on every call, so each truth is computed from the configuration
    // alone.
    const synth::Timeline timeline(c);
    const synth::PlasmaState state = timeline.stateAt(seconds);
    Truth truth;
    truth.moments = synth::exactMoments(state);
    truth.fieldGse = timeline.fieldAt(seconds);
    truth.potential = state.potential;
    const synth::Attitude att = timeline.attitudeAt(c.spacecraft, seconds);
    switch (coordinateSystem) {
    case kCoordSR2:
        truth.frame =
            synth::rotateMoments(truth.moments.gse, synth::gseToSr2(att.latitude, att.longitude));
        break;
    case kCoordISR2:
        // The ISR2 rotation is the SR2 rotation followed by sr2ToIsr2, composed into one matrix
        // before it is applied.
        truth.frame = synth::rotateMoments(
            truth.moments.gse,
            synth::multiply(synth::sr2ToIsr2(), synth::gseToSr2(att.latitude, att.longitude)));
        break;
    case kCoordBFA:
        truth.frame =
            synth::rotateMoments(truth.moments.gse, synth::gseToFieldAligned(truth.fieldGse));
        break;
    // Any other code, GSE included, leaves the moments unrotated.
    default:
        truth.frame = truth.moments.gse;
        break;
    }
    return truth;
}

double relative(double a, double b) {
    // Divides by |b|, so b of zero gives infinity, or NaN when a is also zero.
    return std::fabs(a - b) / std::fabs(b);
}

} // namespace e2e
