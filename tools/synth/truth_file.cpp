/*
 * Writes the truth of a run as one JSON document: header, units, files written, settings, and a
 * record every truthStride spins. JsonOut appends text to a BufferedFile but leaves commas and
 * nesting to its callers, so each writer emits separators itself and passes comma=false for an
 * object's first member. writeSpin samples the shared Timeline at the spin centre, computes exact
 * moments and rotates the GSE ones into the other frames. writeTruthFile opens the file, writes
 * the sections in order and reports a failed close.
 */
#include "tools/synth/truth_file.h"
#include "tools/synth/cef_text.h"
#include "tools/synth/gsm_frame.h"
#include "tools/synth/synth_time.h"
#include "vocabulary/status_codes.h"

#include <cmath>

namespace synth {

namespace {

// Streams JSON text into the buffered file; commas between members are the caller's.
class JsonOut {
public:
    // Holds a reference, so the BufferedFile must outlive the writer.
    explicit JsonOut(BufferedFile& f) : f_(f) {}
    void raw(std::string_view s) { f_.append(s); }
    // Names are written without escaping, so they must hold no quotes or backslashes; text below
    // has the same rule.
    void key(std::string_view k) {
        raw("\"");
        raw(k);
        raw("\":");
    }
    void number(double x) {
        char buf[40];
        // JSON has no NaN or infinity, so such values become null; copy_n returns the end pointer
        // like putDouble.
        char* end = std::isfinite(x) ? putDouble(buf, x) : std::copy_n("null", 4, buf);
        f_.append(std::string_view(buf, std::size_t(end - buf)));
    }
    void text(std::string_view s) {
        raw("\"");
        raw(s);
        raw("\"");
    }
    void vec(const Vec3& v) {
        raw("[");
        for (int i = 0; i < 3; ++i) {
            if (i)
                raw(",");
            number(v[i]);
        }
        raw("]");
    }
    void mat(const Mat3& m) {
        raw("[");
        for (int i = 0; i < 9; ++i) {
            if (i)
                raw(",");
            // Row-major: value i is row i/3, column i%3.
            number(m[i / 3][i % 3]);
        }
        raw("]");
    }
    void member(std::string_view k, double x, bool comma = true) {
        if (comma)
            raw(",");
        key(k);
        number(x);
    }
    void member(std::string_view k, const Vec3& v, bool comma = true) {
        if (comma)
            raw(",");
        key(k);
        vec(v);
    }

private:
    BufferedFile& f_;
};

std::string isoText(int64_t millis) {
    char buf[32];
    // formatIsoTime writes no terminator, so the string is built from the returned end.
    return std::string(buf, std::size_t(formatIsoTime(millis, buf) - buf));
}

void writeFrame(JsonOut& j, const FrameMoments& f) {
    j.raw("{");
    j.member("v", f.velocity, false);
    // There is no matrix overload of member, so the comma and key for p are written by hand.
    j.raw(",");
    j.key("p");
    j.mat(f.pressure);
    j.member("q", f.energyFlux);
    j.member("h", f.heatFlux);
    j.member("j", f.current);
    j.member("vPara", f.velocityPara);
    j.member("vPerp", f.velocityPerp);
    j.member("qPara", f.energyFluxPara);
    j.member("qPerp", f.energyFluxPerp);
    j.member("hPara", f.heatFluxPara);
    j.member("hPerp", f.heatFluxPerp);
    j.raw("}");
}

void writePopulation(JsonOut& j, const Maxwellian& m) {
    j.raw("{");
    j.member("n", m.density, false);
    j.member("v", m.velocity);
    j.member("tPara", m.tPara);
    j.member("tPerp", m.tPerp);
    j.raw("}");
}

void writeGrid(JsonOut& j, const SensorGrid& g) {
    j.raw("{");
    j.member("azimuths", g.azimuths, false);
    j.member("polars", g.polars);
    j.member("sweepMode", g.sweepMode);
    j.member("topLevel", g.topLevel);
    j.member("bins", g.bins);
    j.member("dataOrigin", g.dataOrigin);
    j.raw("}");
}

void writeSettings(JsonOut& j, const SynthConfig& c) {
    j.raw("{");
    j.key("core");
    writePopulation(j, c.plasma.core);
    j.raw(",");
    j.key("beam");
    j.raw("{");
    j.member("n", c.plasma.beam.density, false);
    // Only velocity[0] of the beam is used, as the speed along the field, the same component
    // stateAt uses.
    j.member("speedAlongField", c.plasma.beam.velocity[0]);
    j.member("tPara", c.plasma.beam.tPara);
    j.member("tPerp", c.plasma.beam.tPerp);
    j.raw("}");
    j.member("field", c.plasma.field);
    j.member("potential", c.plasma.potential);
    j.member("potentialOffset", c.potentialOffset);
    j.member("potentialCadence", c.potentialCadence);
    j.member("photoDensity", c.plasma.photoDensity);
    j.member("photoTemperature", c.plasma.photoTemperature);
    j.member("variation", c.variation);
    j.member("variationPeriod", c.variationPeriod);
    j.member("noise", c.noise);
    j.member("spinAxisLatitude", c.spinAxisLatitude);
    j.member("spinAxisLongitude", c.spinAxisLongitude);
    j.member("sunPhase", c.sunPhase);
    j.member("sunDrift", c.sunDrift);
    j.member("dataFill", c.dataFill);
    j.member("heeaOffset", c.heeaOffset);
    j.member("leeaOffset", c.leeaOffset);
    j.raw(",");
    j.key("heeaGrid");
    writeGrid(j, c.heea);
    j.raw(",");
    j.key("leeaGrid");
    writeGrid(j, c.leea);
    j.member("pitchPolars", c.pitchPolars);
    j.raw(",");
    j.key("potentialGaps");
    j.raw("[");
    // Each gap is a two-number array [from, to]; no gaps give [].
    for (std::size_t i = 0; i < c.potentialGaps.size(); ++i) {
        if (i)
            j.raw(",");
        j.raw("[");
        j.number(c.potentialGaps[i].from);
        j.raw(",");
        j.number(c.potentialGaps[i].to);
        j.raw("]");
    }
    j.raw("]}");
}

void writeSpin(JsonOut& j, const Timeline& tl, int spin) {
    const SynthConfig& c = tl.config();
    // Everything in a record is sampled at the spin centre.
    const double t = tl.spinCentre(spin);
    const PlasmaState s = tl.stateAt(t);
    const Attitude att = tl.attitudeAt(c.spacecraft, t);
    const double sunAz = tl.sunAzimuth(spin);
    const Moments m = exactMoments(s);

    j.raw("{");
    j.member("spin", spin, false);
    j.raw(",");
    j.key("time");
    j.text(isoText(tl.millisAt(t)));
    j.member("sunAzimuth", sunAz);
    j.member("spinAxisLatitude", att.latitude);
    j.member("spinAxisLongitude", att.longitude);
    j.member("potential", s.potential);
    // Offset minus the varying potential: offset 1 V and potential 5 V give -4.
    j.member("probeToSpacecraft", c.potentialOffset - s.potential);
    j.member("field", s.field);
    j.raw(",");
    j.key("core");
    writePopulation(j, s.core);
    j.raw(",");
    j.key("beam");
    writePopulation(j, s.beam);
    // These totals are exactMoments of the whole state, after both populations have been written.
    j.member("n", m.density);
    j.member("t", m.temperature);
    j.member("tPara", m.tPara);
    j.member("tPerp", m.tPerp);
    j.member("pPara", m.pPara);
    j.member("pPerp", m.pPerp);
    j.member("vParaMag", m.velocityParaMag);
    j.member("vPerpMag", m.velocityPerpMag);
    const Mat3 toSr2 = gseToSr2(att.latitude, att.longitude);
    const Mat3 sensorToG = sensorToGse(att.latitude, att.longitude, sunAz);
    // Each matrix maps GSE into the named frame; spacecraft and sensor are transposed because
    // their functions map toward GSE.
    const std::pair<const char*, Mat3> frames[] = {
        {"sr2", toSr2},
        {"isr2", multiply(sr2ToIsr2(), toSr2)},
        {"bfa", gseToFieldAligned(s.field)},
        {"gsm", gseToGsm(tl.millisAt(t))},
        {"spacecraft", transpose(spacecraftToGse(att.latitude, att.longitude, sunAz))},
        {"sensor", transpose(sensorToG)},
    };
    j.raw(",");
    j.key("gse");
    writeFrame(j, m.gse);
    // GSE moments are written as computed; every other frame is rotated from them, in the array's
    // order.
    for (const auto& [name, rot] : frames) {
        j.raw(",");
        j.key(name);
        writeFrame(j, rotateMoments(m.gse, rot));
    }
    j.raw("}");
}

} // namespace

int writeTruthFile(const Timeline& tl, const std::vector<std::pair<Product, QString>>& files,
                   const QString& path, QString* error) {
    const SynthConfig& c = tl.config();
    BufferedFile file;
    // On failure error is dereferenced, so callers must pass a non-null error.
    if (!file.open(path)) {
        *error = QStringLiteral("cannot create ") + path;
        return kStatusFail;
    }
    JsonOut j(file);
    j.raw("{\n");
    j.key("generator");
    j.text("toranmoments-synth");
    j.raw(",\n");
    j.key("units");
    j.raw("{\"n\":\"cm^-3\",\"v\":\"km/s\",\"t\":\"MK\",\"p\":\"nPa\",\"q\":\"uW/m^2\","
          "\"h\":\"uW/m^2\",\"j\":\"A/m^2\",\"pPara\":\"Pa\",\"field\":\"nT\","
          "\"potential\":\"V\",\"angles\":\"deg\",\"plasmaTemperatures\":\"eV\","
          "\"plasmaDensity\":\"cm^-3\",\"plasmaVelocity\":\"km/s\"}");
    j.member("spacecraft", c.spacecraft);
    j.raw(",");
    j.key("start");
    j.text(isoText(c.startMillis));
    j.member("spins", c.spins);
    j.member("spinPeriod", c.spinPeriod);
    // Written with std::to_string so every digit of the seed survives; number would pass it
    // through a double.
    j.raw(",\"seed\":" + std::to_string(c.seed));
    j.member("truthStride", c.truthStride);
    j.raw(",\n");
    j.key("files");
    j.raw("{");
    // Keys are product names, values the bare file names.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i)
            j.raw(",");
        j.key(productName(files[i].first));
        j.text(files[i].second.toStdString());
    }
    j.raw("},\n");
    j.key("settings");
    writeSettings(j, c);
    j.raw(",\n");
    j.key("records");
    j.raw("[\n");
    // Spins 0, stride, 2×stride and so on: 10 spins with stride 3 give 0, 3, 6, 9; the comma test
    // needs spin 0 first.
    for (int spin = 0; spin < c.spins; spin += c.truthStride) {
        if (spin > 0)
            j.raw(",\n");
        writeSpin(j, tl, spin);
    }
    j.raw("\n]}\n");
    // Only the result of close is checked here; append returns nothing.
    if (!file.close()) {
        *error = QStringLiteral("failed writing ") + path;
        return kStatusFail;
    }
    return kStatusOk;
}

} // namespace synth
