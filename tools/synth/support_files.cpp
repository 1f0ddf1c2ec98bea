/*
 * Writes the spacecraft potential, spin-resolution field and auxiliary attitude products as CEF
 * text. Each writer first opens the file, then builds a CefHeader with the common header and its
 * variable declarations and appends that text. It then streams one record per line through reserve
 * and commit, and closes with End_of_Data. Open or close failures return kStatusFail with a
 * message in *error. Record times come from the Timeline and are converted with millisAt.
 */
#include "tools/synth/product_files.h"
#include "tools/synth/synth_time.h"
#include "vocabulary/status_codes.h"

#include <cmath>

namespace synth {

namespace {

QString baseName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path without '/' is used whole as the file name.
    return slash < 0 ? path : path.mid(slash + 1);
}

FileIdentity identity(const Timeline& tl, Product product, const QString& path, std::string title,
                      std::string experiment) {
    FileIdentity id;
    id.fileName = baseName(path);
    id.datasetId = datasetId(product, tl.config().spacecraft);
    id.title = std::move(title);
    // The aux file covers all four spacecraft, so its observatory is plain "Cluster". Other
    // products name their own spacecraft number.
    id.observatory = product == Product::Aux ? std::string("Cluster")
                                             : "Cluster-" + std::to_string(tl.config().spacecraft);
    id.experiment = std::move(experiment);
    productSpan(tl, product, &id.beginMillis, &id.endMillis);
    return id;
}

int openFile(BufferedFile& file, const QString& path, QString* error) {
    if (file.open(path))
        return kStatusOk;
    *error = QStringLiteral("cannot create ") + path;
    return kStatusFail;
}

int finish(BufferedFile& file, const QString& path, QString* error) {
    // The end marker is appended before closing, so it is part of what the close must flush
    // successfully.
    file.append("End_of_Data\n");
    if (file.close())
        return kStatusOk;
    *error = QStringLiteral("failed writing ") + path;
    return kStatusFail;
}

bool inGap(const SynthConfig& c, double t) {
    for (const TimeRange& g : c.potentialGaps)
        if (t >= g.from && t < g.to)
            return true;
    return false;
}

} // namespace

int writePotentialFile(const Timeline& tl, const QString& path, QString* error) {
    const SynthConfig& c = tl.config();
    BufferedFile file;
    if (openFile(file, path, error) != kStatusOk)
        return kStatusFail;
    const std::string id = datasetId(Product::Potential, c.spacecraft).toStdString();
    CefHeader h;
    writeCommonHeader(
        h, identity(tl, Product::Potential, path, "Spacecraft potential (synthetic)", "EFW"));
    char buf[32];
    // Example: a 4 s cadence gives "2.000". The potential file carries its half interval as a
    // constant in the header, while the field file refers to a variable.
    const std::string half(buf, std::size_t(putFixed(buf, c.potentialCadence / 2, 3) - buf));
    CefVariable time{"time_tags__" + id, "ISO_TIME"};
    time.deltaPlus = half;
    time.deltaMinus = half;
    time.fillValue = "9999-12-31T23:59:59.000Z";
    time.fieldName = "Universal Time";
    h.variable(time);
    // The archive product holds the probe-to-spacecraft potential: the negative of the
    // spacecraft potential, plus the probes' own offset.
    CefVariable pot{"Spacecraft_potential__" + id, "FLOAT", {1}};
    pot.parameterType = "Data";
    pot.units = "V";
    pot.siConversion = "1>V";
    pot.property = "Probe_Potential";
    pot.fillValue = "-1000000000.000";
    pot.fieldName = "Probe to spacecraft potential";
    pot.labelAxis = "-Sc pot";
    pot.depend0 = "time_tags__" + id;
    h.variable(pot);
    h.dataUntil();
    file.append(h.text());

    double from, to;
    potentialSampleRange(tl, &from, &to);
    // Starting at floor(from / cadence) puts the first centre at or before from. For example, from
    // = −12 with a 4 s cadence starts at t = −10. Centres below from are skipped, and the loop
    // ends at the first centre at or past to.
    for (long long k = std::llround(std::floor(from / c.potentialCadence));; ++k) {
        const double t = (double(k) + 0.5) * c.potentialCadence;
        if (t < from)
            continue;
        if (t >= to)
            break;
        if (inGap(c, t))
            continue;
        char* start = file.reserve(96);
        char* p = formatIsoTime(tl.millisAt(t), start);
        *p++ = ',';
        // Example: a 6 V spacecraft potential with a 1 V offset is written as −5.0000.
        p = putFixed(p, c.potentialOffset - tl.potentialAt(t), 4);
        p = std::copy_n(" $\n", 3, p);
        file.commit(p);
    }
    return finish(file, path, error);
}

int writeFieldFile(const Timeline& tl, const QString& path, QString* error) {
    const SynthConfig& c = tl.config();
    BufferedFile file;
    if (openFile(file, path, error) != kStatusOk)
        return kStatusFail;
    const std::string id = datasetId(Product::Field, c.spacecraft).toStdString();
    CefHeader h;
    writeCommonHeader(h, identity(tl, Product::Field, path,
                                  "Magnetic field, spin resolution "
                                  "(synthetic)",
                                  "FGM"));
    CefVariable time{"time_tags__" + id, "ISO_TIME"};
    time.deltaPlus = "half_interval__" + id;
    time.deltaMinus = "half_interval__" + id;
    time.fillValue = "9999-12-31T23:59:59.000Z";
    time.fieldName = "Universal Time";
    h.variable(time);
    CefVariable half{"half_interval__" + id, "FLOAT"};
    half.units = "s";
    half.fillValue = "-1e30";
    h.variable(half);
    CefVariable b{"B_vec_xyz_gse__" + id, "FLOAT", {3}};
    b.parameterType = "Data";
    b.units = "nT";
    b.siConversion = "1.0E-9>T";
    b.property = "Vector";
    b.fillValue = "-1e30";
    b.fieldName = "Magnetic field vector, spin resolution, GSE";
    b.depend0 = "time_tags__" + id;
    b.extra = "   COORDINATE_SYSTEM = \"GSE>Geocentric Solar Ecliptic\"\n"
              "   LABEL_1 = \"Bx\", \"By\", \"Bz\"\n";
    h.variable(b);
    CefVariable mag{"B_mag__" + id, "FLOAT"};
    mag.parameterType = "Data";
    mag.units = "nT";
    mag.fillValue = "-1e30";
    h.variable(mag);
    h.dataUntil();
    file.append(h.text());

    // One record is written per spin at its centre: the time, a half interval of half a spin, the
    // three GSE components, then the magnitude.
    for (int spin = 0; spin < c.spins; ++spin) {
        const double t = tl.spinCentre(spin);
        const Vec3 field = tl.fieldAt(t);
        char* start = file.reserve(160);
        char* p = formatIsoTime(tl.millisAt(t), start);
        *p++ = ',';
        p = putFixed(p, c.spinPeriod / 2, 3);
        for (double x : field) {
            *p++ = ',';
            p = putFixed(p, x, 4);
        }
        *p++ = ',';
        p = putFixed(p, std::sqrt(dot(field, field)), 4);
        p = std::copy_n(" $\n", 3, p);
        file.commit(p);
    }
    return finish(file, path, error);
}

int writeAuxFile(const Timeline& tl, const QString& path, QString* error) {
    BufferedFile file;
    if (openFile(file, path, error) != kStatusOk)
        return kStatusFail;
    // The aux dataset id is fixed, not per spacecraft, because one file holds all four.
    const std::string id = "CL_SP_AUX";
    CefHeader h;
    writeCommonHeader(h, identity(tl, Product::Aux, path,
                                  "Auxiliary attitude of the four spacecraft (synthetic)", "AUX"));
    CefVariable time{"time_tags__" + id, "ISO_TIME"};
    time.deltaPlus = "Half_interval__" + id;
    time.deltaMinus = "Half_interval__" + id;
    time.fillValue = "9999-12-31T23:59:59.000Z";
    time.fieldName = "Universal Time";
    h.variable(time);
    CefVariable half{"Half_interval__" + id, "FLOAT"};
    half.units = "s";
    half.fillValue = "-1e31";
    h.variable(half);
    for (int sc = 1; sc <= 4; ++sc) {
        for (const char* what : {"lat", "long"}) {
            const std::string n = "sc_at" + std::to_string(sc) + "_" + what + "__" + id;
            CefVariable v{n, "FLOAT"};
            v.parameterType = "Data";
            v.units = "deg";
            v.fillValue = "-1e31";
            // The second letter separates "lat" from "long", choosing the field name's wording.
            v.fieldName = std::string("Spin axis ") + (what[1] == 'a' ? "latitude" : "longitude") +
                          " in GSE, C" + std::to_string(sc);
            v.depend0 = "time_tags__" + id;
            h.variable(v);
        }
    }
    h.dataUntil();
    file.append(h.text());

    const double first = tl.auxRecordCentre(0.0);
    const double last = tl.auxRecordCentre(tl.runLength());
    // The time advances by repeated 60 s additions. The 1e-6 tolerance keeps the last centre
    // despite accumulated rounding, and ",30.000" is the half of that 60 s spacing.
    for (double t = first; t <= last + 1e-6; t += 60.0) {
        char* start = file.reserve(256);
        char* p = formatIsoTime(tl.millisAt(t), start);
        p = std::copy_n(",30.000", 7, p);
        for (int sc = 1; sc <= 4; ++sc) {
            const Attitude a = tl.attitudeAt(sc, t);
            *p++ = ',';
            p = putFixed(p, a.latitude, 6);
            *p++ = ',';
            p = putFixed(p, a.longitude, 6);
        }
        p = std::copy_n(" $\n", 3, p);
        file.commit(p);
    }
    return finish(file, path, error);
}

} // namespace synth
