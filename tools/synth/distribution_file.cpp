/*
 * Writes one synthetic electron distribution product as a CEF text file: a header that declares
 * every variable, one comma-separated record per spin, then End_of_Data. writeDistributionFile
 * builds a DistributionWriter. Its constructor sets up one SensorPart for a single-sensor product,
 * or two (LEEA and HEEA) for the pitch-angle product, each with a grid, an energy axis and a value
 * buffer. write then emits the header and preformats the text that is identical in every record.
 * For each spin it samples the density, applies noise and fills, and formats the record straight
 * into the BufferedFile. The variable order in writeHeader must match the field order of
 * buildStaticText and writeRecord, so the three change together.
 */
#include "tools/synth/distribution_sampler.h"
#include "tools/synth/product_files.h"
#include "tools/synth/synth_time.h"
#include "vocabulary/status_codes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace synth {

namespace {

// Index i names status flag i: writeRecord fills a status array by flag index, and the header
// declares the flags in this same order.
const char* const kStatusNames[kFlagCount] = {"Status_Quality__",
                                              "Status_CountStats__",
                                              "Status_InterferenceFromEFW__",
                                              "Status_InterferenceFromWHI__",
                                              "Status_DatastreamErrors__",
                                              "Status_Eclipse__"};

// One sensor's part of a distribution product.
struct SensorPart {
    int sensor = kSensorHeea;
    // Points into the config for the pitch-angle product, otherwise to the writer's ownGrid_, so
    // it is valid only while the writer lives.
    const SensorGrid* grid = nullptr;
    // Polar bins of the grid for a 3D product, c_.pitchPolars pitch bins for the pitch-angle
    // product.
    int numP = 0;
    EnergyAxis axis;
    // Same layout and length as values; sampleSpin writes the fill value wherever an entry is set,
    // and single-sensor parts leave it empty.
    std::vector<char> skip; // pitch-angle product: bins served by the other sensor
    // azimuths × numP × energies (flybacks included), overwritten on every spin by sample.
    std::vector<float> values;
    double timeOffset = 0.0; // s added to the record times
};

// Every value is preceded by a comma, so the result can follow an earlier field directly. to_chars
// gives the shortest text that reads back to the same float, e.g. {1.5f, 2.0f} gives ",1.5,2". An
// empty vector gives an empty string.
std::string appendList(const std::vector<float>& v) {
    std::string s;
    char buf[32];
    for (float x : v) {
        s += ',';
        s.append(buf, std::size_t(std::to_chars(buf, buf + sizeof buf, x).ptr - buf));
    }
    return s;
}

// Same leading-comma form for integers, e.g. {2, 7} gives ",2,7".
std::string intList(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) {
        s += ',';
        s += std::to_string(x);
    }
    return s;
}

// Centre azimuth of each of the numA sectors, as written to the Sweep_Azimuth variable.
std::vector<float> sectorAngles(int sensor, int numA) {
    std::vector<float> v(numA);
    for (int a = 0; a < numA; ++a)
        v[a] = float(azimuthCentre(sensor, a, numA));
    return v;
}

// Any sensor other than LEEA is named HEEA.
const char* sensorWord(int sensor) {
    return sensor == kSensorLeea ? "LEEA" : "HEEA";
}

class DistributionWriter {
public:
    // The pitch-angle product keeps both sensors' configured grids with c_.pitchPolars bins each
    // and no time offset. Any other product gets one sensor's grid passed through productGrid,
    // plus that sensor's offset. The value buffers are sized last, once each part's axis length is
    // known.
    DistributionWriter(const Timeline& timeline, Product product)
        : tl_(timeline), c_(timeline.config()), product_(product),
          id_(datasetId(product, c_.spacecraft).toStdString()) {
        const bool reduced = isReducedProduct(product);
        if (product == Product::Pitch) {
            parts_.resize(2);
            parts_[0].sensor = kSensorLeea;
            parts_[0].grid = &c_.leea;
            parts_[1].sensor = kSensorHeea;
            parts_[1].grid = &c_.heea;
            for (SensorPart& part : parts_) {
                part.numP = c_.pitchPolars;
                // Pitch-angle files carry no data origin: the engine's distribution type is 0.
                part.axis = makeEnergyAxis(*part.grid, 0);
            }
            // Both axes must exist before this loop, because each sensor's mask is computed
            // against the other's axis.
            for (int i = 0; i < 2; ++i)
                parts_[i].skip = pitchSplitMask(parts_[i].sensor, parts_[i].grid->azimuths,
                                                parts_[i].numP, parts_[i].axis, parts_[1 - i].axis);
            sunSensor_ = kSensorHeea; // Mode_Sensor 2: the engine treats the file as HEEA's
        } else {
            parts_.resize(1);
            SensorPart& part = parts_[0];
            part.sensor = productSensor(product);
            // ownGrid_ holds the reduced or unchanged copy so that part.grid can point at it.
            ownGrid_ = productGrid(part.sensor == kSensorLeea ? c_.leea : c_.heea, reduced);
            part.grid = &ownGrid_;
            part.numP = part.grid->polars;
            part.axis =
                makeEnergyAxis(*part.grid, distributionType(part.grid->dataOrigin, reduced));
            part.timeOffset = part.sensor == kSensorLeea ? c_.leeaOffset : c_.heeaOffset;
            sunSensor_ = part.sensor;
        }
        for (SensorPart& part : parts_)
            part.values.resize(std::size_t(part.grid->azimuths) * part.numP * part.axis.size());
    }

    // Returns kStatusOk, or kStatusFail with *error set; error is written only on failure. Write
    // failures are collected by BufferedFile and reported at close, not at each append. One record
    // is written per spin, 0 to c_.spins − 1.
    int write(const QString& path, QString* error) {
        int64_t begin, end;
        productSpan(tl_, product_, &begin, &end);
        if (!file_.open(path)) {
            *error = QStringLiteral("cannot create ") + path;
            return kStatusFail;
        }
        writeHeader(path, begin, end);
        buildStaticText();
        for (int spin = 0; spin < c_.spins; ++spin)
            writeRecord(spin);
        file_.append("End_of_Data\n");
        if (!file_.close()) {
            *error = QStringLiteral("failed writing ") + path;
            return kStatusFail;
        }
        return kStatusOk;
    }

private:
    // Appends the dataset id to a quantity, e.g. "Data__" gives "Data__" followed by the id.
    std::string name(const char* quantity) const { return quantity + id_; }
    std::string name(const std::string& quantity) const { return quantity + id_; }
    // Quantity names of the two-sensor product carry the sensor, e.g. Energy_Overlap_LEEA__.
    std::string partName(const char* stem, const SensorPart& part, const char* tail = "__") const {
        if (parts_.size() == 1)
            return std::string(stem) + tail + id_;
        return std::string(stem) + "_Overlap_" + sensorWord(part.sensor) + tail + id_;
    }

    // Declares the record fields in emission order: time and its two deltas, the mode integers,
    // either the rephase offset or the SR2 angle, the status flags, each part's azimuth axis with
    // deltas, each part's energy axis with deltas, and finally each part's data.
    void writeHeader(const QString& path, int64_t begin, int64_t end) {
        FileIdentity fid;
        fid.fileName = fileNameOf(path);
        fid.datasetId = QString::fromStdString(id_);
        fid.title = product_ == Product::Pitch
                        ? "Electron pitch-angle distribution, both sensors (synthetic)"
                        : std::string("Electron 3D distribution, ") +
                              (parts_[0].sensor == kSensorLeea ? "low" : "high") +
                              "-energy sensor (synthetic)";
        fid.observatory = "Cluster-" + std::to_string(c_.spacecraft);
        fid.experiment = "TORAN";
        fid.beginMillis = begin;
        fid.endMillis = end;
        CefHeader h;
        writeCommonHeader(h, fid);

        CefVariable time{name("time_tags__"), "ISO_TIME"};
        time.fieldName = "Universal Time";
        time.labelAxis = "UT";
        time.fillValue = "9999-12-31T23:59:59.000Z";
        time.deltaMinus = name("time_tags_DeltaLower__");
        time.deltaPlus = name("time_tags_DeltaUpper__");
        h.variable(time);
        for (const char* q : {"time_tags_DeltaLower__", "time_tags_DeltaUpper__"}) {
            CefVariable d{name(q), "FLOAT"};
            d.units = "s";
            d.fieldName = "Half width of the spin";
            h.variable(d);
        }
        // Every mode and status integer is a unitless per-record INT that depends on the time
        // tags.
        auto intVar = [&](const std::string& n, std::vector<int> sizes, const char* field) {
            CefVariable v{n, "INT", std::move(sizes)};
            v.fieldName = field;
            v.units = "unitless";
            v.depend0 = name("time_tags__");
            h.variable(v);
        };
        if (parts_.size() == 1) {
            intVar(name("Mode_Sensor__"), {}, "Sensor (0 LEEA, 1 HEEA)");
            intVar(name("Mode_SweepMode__"), {}, "Energy sweep mode");
            intVar(name("Mode_DataOrigin__"), {}, "Data origin");
            intVar(name("Mode_RealSize__"), {3}, "Azimuths, polar bins, energies");
            intVar(name("Mode_RealBinNum__"), {}, "Energies without flyback");
            intVar(name("Mode_EnergyLevelRange__"), {2}, "Highest and lowest energy level");
        } else {
            intVar(name("Mode_Sensor__"), {}, "Sensors (2: both, HEEA timing)");
            for (const SensorPart& part : parts_)
                intVar(std::string("Mode_SweepMode_") + sensorWord(part.sensor) + "__" + id_, {},
                       "Energy sweep mode");
            for (const SensorPart& part : parts_)
                intVar(partName("Mode_RealSize", part), {3}, "Azimuths, pitch bins, energies");
            for (const SensorPart& part : parts_)
                intVar(partName("Mode_RealBinNum", part), {}, "Energies without flyback");
            for (const SensorPart& part : parts_)
                intVar(std::string("Mode_EnergyLevelRange_") + sensorWord(part.sensor) + "__" + id_,
                       {2}, "Highest and lowest energy level");
        }
        // Exactly one of these two fields is declared; writeRecord takes the same branch on
        // c_.rephaseVariable.
        if (c_.rephaseVariable) {
            intVar(name("Mode_SunpulseRephaseOffset__"), {}, "Sun pulse rephase offset");
        } else {
            CefVariable v{name("Angle_SR2phi__"), "FLOAT"};
            v.units = "deg";
            v.fieldName = "Sensor angle to the sun in SR2";
            v.depend0 = name("time_tags__");
            h.variable(v);
        }
        for (const char* s : kStatusNames)
            intVar(name(s), {}, "Status flag");
        for (const SensorPart& part : parts_) {
            const int numA = part.grid->azimuths;
            CefVariable az{partName("Sweep_Azimuth", part), "FLOAT", {numA}};
            az.units = "deg";
            az.fieldName = "Azimuth of the sector centre";
            az.deltaMinus = partName("Sweep_Azimuth", part, "_DeltaLower__");
            az.deltaPlus = partName("Sweep_Azimuth", part, "_DeltaUpper__");
            h.variable(az);
            for (const char* tail : {"_DeltaLower__", "_DeltaUpper__"}) {
                CefVariable d{partName("Sweep_Azimuth", part, tail), "FLOAT", {numA}};
                d.units = "deg";
                h.variable(d);
            }
        }
        for (const SensorPart& part : parts_) {
            const int numE = part.axis.size();
            CefVariable en{partName("Energy", part), "FLOAT", {numE}};
            en.units = "eV";
            en.fieldName = "Energy bin centre (-1: flyback)";
            en.fillValue = "-1.0";
            en.deltaMinus = partName("Energy", part, "_DeltaLower__");
            en.deltaPlus = partName("Energy", part, "_DeltaUpper__");
            h.variable(en);
            for (const char* tail : {"_DeltaLower__", "_DeltaUpper__"}) {
                CefVariable d{partName("Energy", part, tail), "FLOAT", {numE}};
                d.units = "eV";
                h.variable(d);
            }
        }
        char fill[32];
        // Formatted once with 5 significant digits and shared as FILL_VALUE by every data
        // variable.
        const std::string fillText(fill, std::size_t(putFloat(fill, float(c_.dataFill), 5) - fill));
        for (const SensorPart& part : parts_) {
            const std::string n = parts_.size() == 1 ? name("Data__")
                                                     : std::string("Data_Overlap_") +
                                                           sensorWord(part.sensor) + "__" + id_;
            // Sizes in the order azimuth, polar (or pitch) bin, energy, which is the order of
            // values.
            CefVariable d{n, "FLOAT", {part.grid->azimuths, part.numP, part.axis.size()}};
            d.parameterType = "Data";
            d.units = "s^3/km^6";
            d.siConversion = "1.0E-18>s^3/m^6";
            d.property = "Phase_Space_Density";
            d.fillValue = fillText;
            d.fieldName = "Electron phase space density";
            d.labelAxis = "PSD";
            d.depend0 = name("time_tags__");
            h.variable(d);
        }
        h.dataUntil();
        file_.append(h.text());
    }

    // Formats once the fields that never change between records: both time half-widths, the mode
    // integers, and the azimuth and energy axes. Every piece starts with a comma. Example: a spin
    // period of 4.0 s gives ",2.000,2.000" for the half-widths.
    void buildStaticText() {
        char buf[32];
        const std::string half(buf, std::size_t(putFixed(buf, c_.spinPeriod / 2, 3) - buf));
        modeText_ = "," + half + "," + half;
        if (parts_.size() == 1) {
            const SensorPart& p = parts_[0];
            modeText_ +=
                intList({p.sensor, p.grid->sweepMode, p.grid->dataOrigin, p.grid->azimuths, p.numP,
                         p.axis.size(), p.grid->bins, p.axis.rangeHigh, p.axis.rangeLow});
        } else {
            modeText_ += intList({2});
            for (const SensorPart& p : parts_)
                modeText_ += intList({p.grid->sweepMode});
            for (const SensorPart& p : parts_)
                modeText_ += intList({p.grid->azimuths, p.numP, p.axis.size()});
            for (const SensorPart& p : parts_)
                modeText_ += intList({p.grid->bins});
            for (const SensorPart& p : parts_)
                modeText_ += intList({p.axis.rangeHigh, p.axis.rangeLow});
        }
        axesText_.clear();
        for (const SensorPart& p : parts_) {
            const int numA = p.grid->azimuths;
            axesText_ += appendList(sectorAngles(p.sensor, numA));
            // Half of each sector's width: 360/numA halved, e.g. 16 sectors give 11.25 deg on each
            // side.
            const std::vector<float> halfWidth(numA, float(180.0 / numA));
            axesText_ += appendList(halfWidth);
            axesText_ += appendList(halfWidth);
        }
        for (const SensorPart& p : parts_) {
            axesText_ += appendList(p.axis.centre);
            axesText_ += appendList(p.axis.lower);
            axesText_ += appendList(p.axis.upper);
        }
    }

    // The pitch-angle product uses the field-aligned frame of the plasma state; 3D products use
    // the sensor frame from attitude and sun azimuth. State and frame are taken at the spin
    // centre, while the potential is taken per sector.
    void sample(int spin) {
        const double centre = tl_.spinCentre(spin);
        const PlasmaState state = tl_.stateAt(centre);
        const double sunAz = tl_.sunAzimuth(spin);
        const Attitude att = tl_.attitudeAt(c_.spacecraft, centre);
        const SpinFrame frame = product_ == Product::Pitch
                                    ? fieldAlignedFrame(state.field)
                                    : sensorFrame(att.latitude, att.longitude, sunAz);
        for (SensorPart& part : parts_) {
            const int numA = part.grid->azimuths;
            // The engine gives each sector the potential of its own stretch of the spin.
            sectorPotential_.resize(numA);
            const double start = tl_.spinStart(spin) + part.timeOffset;
            for (int a = 0; a < numA; ++a)
                sectorPotential_[a] = tl_.potentialAt(start + (a + 0.5) * c_.spinPeriod / numA);
            sampleSpin(state, frame, part.sensor, numA, part.numP, part.axis, sectorPotential_,
                       part.values.data(), part.skip.empty() ? nullptr : &part.skip,
                       float(c_.dataFill));
            applyNoiseAndFills(spin, part);
        }
    }

    // Noise scales only positive values, so zero flybacks and negative fills keep their values.
    // Sector fills come after the noise, so filled values are exact.
    void applyNoiseAndFills(int spin, SensorPart& part) {
        const int numA = part.grid->azimuths;
        const std::size_t sector = std::size_t(part.numP) * part.axis.size();
        if (c_.noise > 0) {
            // Seeded from config seed, spin, product and sensor, so each spin and part gets a
            // reproducible sequence whatever the write order.
            SplitMix rng(c_.seed * 0x9E3779B97F4A7C15ULL + uint64_t(spin) * 1315423911ULL +
                         uint64_t(product_) * 2654435761ULL + uint64_t(part.sensor));
            for (float& v : part.values)
                if (v > 0)
                    v = float(v * (1.0 + c_.noise * (2.0 * rng.uniform() - 1.0)));
        }
        for (const SectorFill& f : c_.sectorFills) {
            // A negative f.sensor applies to either sensor; sectors beyond the grid are ignored.
            // The whole sector is filled: every polar bin and energy, flybacks included.
            if ((f.sensor >= 0 && f.sensor != part.sensor) || f.sector >= numA ||
                !f.spins.contains(spin))
                continue;
            std::fill_n(part.values.begin() + std::ptrdiff_t(f.sector * sector), sector,
                        float(c_.dataFill));
        }
    }

    // The reserve covers 256 bytes for the time tag, angle and status, plus the static text, plus
    // c_.digits + 9 characters per value. That per-value room holds the comma, sign, point and
    // exponent around the digits. The record ends with " $" and a newline.
    void writeRecord(int spin) {
        sample(spin);
        std::size_t values = 0;
        for (const SensorPart& p : parts_)
            values += p.values.size();
        char* start = file_.reserve(256 + modeText_.size() + axesText_.size() +
                                    values * std::size_t(c_.digits + 9));
        char* p = start;
        // Record time uses the first part's offset, which is 0 for the pitch-angle product.
        const double offset = parts_[0].timeOffset;
        p = formatIsoTime(tl_.millisAt(tl_.spinCentre(spin) + offset), p);
        p = std::copy(modeText_.begin(), modeText_.end(), p);
        *p++ = ',';
        const double sunAz = tl_.sunAzimuth(spin);
        if (c_.rephaseVariable)
            p = putInt(p, std::llround(rephaseCountsForSunAzimuth(sunAz)) % 16384);
        else
            p = putFixed(p, sr2phiForSunAzimuth(sunAz, sunSensor_), 3);
        std::array<int, kFlagCount> status{};
        // A raise applies when it names no sensor, when the product holds both sensors, or when it
        // names the single part's sensor. A later matching raise of the same flag overwrites an
        // earlier one, and unraised flags stay 0.
        for (const FlagRaise& f : c_.flags)
            if (f.spins.contains(spin) &&
                (f.sensor < 0 || parts_.size() == 2 || f.sensor == parts_[0].sensor))
                status[std::size_t(f.flag)] = f.value;
        for (int s : status) {
            *p++ = ',';
            p = putInt(p, s);
        }
        p = std::copy(axesText_.begin(), axesText_.end(), p);
        for (const SensorPart& part : parts_) {
            for (float v : part.values) {
                *p++ = ',';
                p = putFloat(p, v, c_.digits);
            }
        }
        *p++ = ' ';
        *p++ = '$';
        *p++ = '\n';
        file_.commit(p);
    }

    // Text after the last '/', or the whole path when there is none.
    static QString fileNameOf(const QString& path) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? path : path.mid(slash + 1);
    }

    const Timeline& tl_;
    const SynthConfig& c_;
    Product product_;
    std::string id_;
    SensorGrid ownGrid_; // the grid of a one-sensor product
    std::vector<SensorPart> parts_;
    // Sensor whose SR2 angle is written when the rephase offset is not.
    int sunSensor_ = kSensorHeea;
    // Reused across parts and spins to avoid a fresh allocation per record.
    std::vector<double> sectorPotential_;
    std::string modeText_;
    std::string axesText_;
    BufferedFile file_;
};

} // namespace

int writeDistributionFile(const Timeline& timeline, Product product, const QString& path,
                          QString* error) {
    DistributionWriter writer(timeline, product);
    return writer.write(path, error);
}

} // namespace synth
