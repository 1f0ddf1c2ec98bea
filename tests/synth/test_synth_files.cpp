// Generated files read back through the project's CEF reader: the readers find every variable
// they locate by name, and the values read are the values of the model that was written.

#include "input/dataset_id.h"
#include "input/read_file.h"
#include "input/variable_location.h"
#include "support/test_paths.h"
#include "tools/synth/distribution_sampler.h"
#include "tools/synth/product_files.h"
#include "tools/synth/synth_run.h"
#include "tools/synth/synth_time.h"
#include "tools/synth/synth_timeline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

using namespace synth;

namespace {

// Formats milliseconds through the generator's own formatIsoTime, so expected times match the
// written text exactly; the returned end pointer gives the length.
std::string iso(int64_t millis) {
    char buf[32];
    return std::string(buf, std::size_t(formatIsoTime(millis, buf) - buf));
}

// A four-spin run with small grids, so each test can check every bin; every test here that writes
// files starts from it.
SynthConfig smallConfig() {
    SynthConfig c;
    c.spins = 4;
    c.heea = {8, 4, 3, 94, 12, 0};
    c.leea = {8, 4, 3, 64, 12, 0};
    c.pitchPolars = 13;
    c.digits = 9; // enough for every float to read back exactly
    c.products = {Product::Heea3d,    Product::Leea3d, Product::Heea3dr, Product::Pitch,
                  Product::Potential, Product::Field,  Product::Aux};
    c.potentialCadence = 2.0;
    // The potential test asserts that no sample time t, in seconds from the start, satisfies 5 ≤ t
    // < 9.
    c.potentialGaps = {{5.0, 9.0}};
    // HEEA sector 2 on spin 2 only; both the one-sensor and the pitch tests expect the data fill
    // value there.
    c.sectorFills = {{kSensorHeea, 2, {2, 2}}};
    // HEEA quality 3 on spin 1 only; sensor -1 puts eclipse 1 on both sensors from spin 3 with no
    // end, as the record checks expect.
    c.flags = {{kSensorHeea, kFlagQuality, {1, 1}, 3}, {-1, kFlagEclipse, {3, -1}, 1}};
    c.plasma.beam = {0.1, {3000, 0, 0}, 50, 50};
    return c;
}

// An open reader plus its slot table: where[slot] is the variable index the locate functions
// found, or -1.
struct Opened {
    ReadFile file;
    int where[kLocationSlots];
};

// Fatal assertions here end only this helper, not the calling test; the -1 fill lets a slot the
// locate call does not find show as missing.
void openFile(const QString& path, Opened* o) {
    ASSERT_EQ(o->file.open(path), 100) << path.toStdString();
    ASSERT_EQ(o->file.readHeader(), 100);
    std::fill(std::begin(o->where), std::end(o->where), -1);
}

// Sizes the buffer to at least one element so a count of zero or less still gives a writable
// pointer; a failed read is recorded but the vector is still returned.
std::vector<float> floats(ReadFile& f, int index) {
    std::vector<float> v(std::size_t(std::max(1, f.getValueCount(index))));
    EXPECT_EQ(f.getDataValue(index, v.data()), 100);
    return v;
}

// -12345 stays visible in the failure text if the read does not write the value.
int oneInt(ReadFile& f, int index) {
    int v = -12345;
    EXPECT_EQ(f.getDataValue(index, &v), 100);
    return v;
}

// Writes the small configuration's products into a new scratch folder before each test, so tests
// never share files.
class GeneratedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = smallConfig();
        dir_ = toran::test::scratchDir(QStringLiteral("synth_files"));
        QString error;
        // A failure here stops the test before its body runs, with the writer's error text.
        ASSERT_EQ(writeProducts(config_, dir_, &out_, &error), 100) << error.toStdString();
    }
    SynthConfig config_;
    QString dir_;
    SynthOutputs out_;
};

} // namespace

// Checks file names, dataset identifiers, time spans and that every slot a reader needs is
// located, for the three one-sensor products and the pitch product, then the support files.
TEST_F(GeneratedFiles, NamesIdentifiersAndLocatedVariables) {
    struct Row {
        Product product;
        int fileType;
        std::vector<int> located;
    };
    // Slot numbers the one-sensor products must resolve; the pitch product drops some of them and
    // adds slots 26 to 47.
    const std::vector<int> oneSensor = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                        12, 16, 18, 19, 20, 21, 22, 23, 24, 25, 48};
    std::vector<int> pitch = {0, 1, 2, 3, 16, 18, 19, 20, 21, 25, 48};
    for (int s = 26; s <= 47; ++s)
        pitch.push_back(s);
    const Row rows[] = {{Product::Heea3d, 1, oneSensor},
                        {Product::Leea3d, 0, oneSensor},
                        {Product::Heea3dr, 1, oneSensor},
                        {Product::Pitch, 20, pitch}};
    const Timeline tl(config_);
    for (const Row& r : rows) {
        const QString path = out_.path(r.product);
        SCOPED_TRACE(path.toStdString());
        const QString id = datasetId(r.product, 1);
        int64_t b, e;
        productSpan(tl, r.product, &b, &e);
        // Four 4-s spins from 12:00:00 give a span ending at 12:00:16, which the file name must
        // carry.
        EXPECT_EQ(QFileInfo(path).fileName(),
                  id + QStringLiteral("__20010201_120000_20010201_120016_V01.cef"));
        Opened o;
        openFile(path, &o);
        EXPECT_EQ(o.file.getDATASET_ID(), id);
        EXPECT_EQ(checkForFileType(o.file.getDATASET_ID()), r.fileType);
        EXPECT_EQ(returnSpacecraftNumber(o.file.getDATASET_ID()), 1);
        EXPECT_EQ(o.file.getTimeBegin().toStdString(), iso(b));
        EXPECT_EQ(o.file.getTimeEnd().toStdString(), iso(e));
        getToranLocations(o.file, o.where);
        for (int slot : r.located)
            EXPECT_GE(o.where[slot], 0) << "slot " << slot;
        // For the pitch product the unit check uses the LEEA overlap data variable instead of the
        // plain data slot.
        const int data =
            r.product == Product::Pitch ? o.where[kSlotDataOverlapLEEA] : o.where[kSlotData];
        EXPECT_EQ(o.file.getVariableUnits(data), QStringLiteral("s^3/km^6"));
        // The time tags name their delta variables, which hold half the spin.
        float delta[1] = {0};
        // The delta is read from the first record, so that record is loaded before it.
        ASSERT_EQ(o.file.readRecord(true), 100);
        ASSERT_EQ(o.file.getDataValueDelta(o.where[kSlotTimeTags], -1, delta), 100);
        // 2.0 is half of the 4-s spin.
        EXPECT_EQ(delta[0], 2.0f);
    }

    Opened aux;
    openFile(out_.aux, &aux);
    EXPECT_EQ(checkForFileType(aux.file.getDATASET_ID()), 104);
    getAuxGSELocations(aux.file, aux.where);
    // Slots 1 to 8 are read later as latitude and longitude pairs for spacecraft 1 to 4.
    for (int slot = 0; slot <= 8; ++slot)
        EXPECT_GE(aux.where[slot], 0) << "aux slot " << slot;
    EXPECT_GE(aux.where[kSlotHalfInterval], 0);

    Opened pot, mag;
    openFile(out_.potential, &pot);
    getPotentialLocations(pot.file, pot.where);
    EXPECT_EQ(checkForFileType(pot.file.getDATASET_ID()), 100);
    EXPECT_GE(pot.where[kSlotPotential], 0);
    openFile(out_.field, &mag);
    getMagFieldLocations(mag.file, mag.where);
    EXPECT_EQ(checkForFileType(mag.file.getDATASET_ID()), 102);
    EXPECT_GE(mag.where[kSlotMagField], 0);
}

// Reads every record of HEEA and LEEA and recomputes each bin from the timeline's model, so any
// change to sampling, frames or timing shows here.
TEST_F(GeneratedFiles, OneSensorRecordsReadBackAsTheModel) {
    const Timeline tl(config_);
    for (Product product : {Product::Heea3d, Product::Leea3d}) {
        const int sensor = productSensor(product);
        const SensorGrid& g = sensor == kSensorHeea ? config_.heea : config_.leea;
        SCOPED_TRACE(productName(product));
        Opened o;
        openFile(out_.path(product), &o);
        getToranLocations(o.file, o.where);
        const EnergyAxis axis = makeEnergyAxis(g, 3);
        int spin = 0;
        // spin counts the records read; after the loop it must equal the configured four spins.
        for (; o.file.readRecord(true) == 100; ++spin) {
            SCOPED_TRACE(spin);
            QString time;
            ASSERT_EQ(o.file.getDataEpoch(o.where[kSlotTimeTags], &time), 100);
            EXPECT_EQ(time.toStdString(), iso(tl.millisAt(tl.spinCentre(spin))));
            EXPECT_EQ(oneInt(o.file, o.where[kSlotModeSensor]), sensor);
            // The real size must be 8 azimuths, 4 polars and the energy count with flyback levels
            // included.
            EXPECT_EQ(floats(o.file, o.where[kSlotModeRealSize]),
                      (std::vector<float>{8, 4, float(axis.size())}));
            const std::vector<float> energy = floats(o.file, o.where[kSlotEnergy]);
            EXPECT_EQ(energy, axis.centre);
            const double sr2 = floats(o.file, o.where[kSlotAngleSR2phi])[0];
            // remainder folds the difference into [-180, 180], so 359.99° against 0.01° counts as
            // −0.02°, not 359.98°.
            EXPECT_NEAR(
                std::remainder(sunAzimuthForSr2phi(sr2, sensor) - tl.sunAzimuth(spin), 360.0), 0.0,
                1e-4);
            const int quality = oneInt(o.file, o.where[kSlotStatusQuality]);
            EXPECT_EQ(quality, sensor == kSensorHeea && spin == 1 ? 3 : 0);
            EXPECT_EQ(oneInt(o.file, o.where[kSlotStatusEclipse]), spin >= 3 ? 1 : 0);

            // Each bin: the measured PSD of the spin's plasma along the bin's look direction.
            const std::vector<float> data = floats(o.file, o.where[kSlotData]);
            ASSERT_EQ(data.size(), std::size_t(8 * 4 * axis.size()));
            // The state is taken at the spin centre as a local copy, since its potential is
            // overwritten per sector below.
            PlasmaState s = tl.stateAt(tl.spinCentre(spin));
            const Attitude att = tl.attitudeAt(1, tl.spinCentre(spin));
            const Mat3 toGse = sensorToGse(att.latitude, att.longitude, tl.sunAzimuth(spin));
            for (int a = 0; a < 8; ++a) {
                // Each 4-s spin has eight 0.5-s sectors; sector a samples the potential at its
                // middle, e.g. sector 3 at spinStart + 1.75 s.
                s.potential = tl.potentialAt(tl.spinStart(spin) + (a + 0.5) * 4.0 / 8);
                for (int p = 0; p < 4; ++p)
                    for (int e = axis.flybacks; e < axis.size(); ++e) {
                        // Data is laid out azimuth-major, then polar, then energy: index (a × 4 +
                        // p) × energies + e.
                        const float got = data[(std::size_t(a) * 4 + p) * axis.size() + e];
                        // The filled HEEA sector carries the fill value instead of a PSD and is
                        // not compared with the model.
                        if (sensor == kSensorHeea && a == 2 && spin == 2) {
                            EXPECT_EQ(got, float(config_.dataFill));
                            continue;
                        }
                        // The bin's look direction is its polar and azimuth centre in the sensor
                        // frame, turned into GSE with this spin's attitude and sun azimuth.
                        const Vec3 dir = multiply(
                            toGse, sensorDirection(polarCentre(p, 4), azimuthCentre(sensor, a, 8)));
                        const double want = measuredPsd(s, axis.centre[e], dir);
                        // A relative tolerance of 1e-6 sits above float rounding, since nine
                        // written digits read back exactly.
                        EXPECT_NEAR(got, want, 1e-6 * want) << a << " " << p << " " << e;
                    }
            }
        }
        EXPECT_EQ(spin, config_.spins);
    }
}

// Checks both sensors' halves of the pitch product against the model seen about the field,
// including which sensor serves each shared-energy bin.
TEST_F(GeneratedFiles, PitchAngleRecordsAreTheModelAboutTheField) {
    const Timeline tl(config_);
    Opened o;
    openFile(out_.pitch, &o);
    getToranLocations(o.file, o.where);
    const EnergyAxis la = makeEnergyAxis(config_.leea, 0), ha = makeEnergyAxis(config_.heea, 0);
    struct Side {
        int sensor, dataSlot, energySlot;
        const EnergyAxis* own;
        const EnergyAxis* other;
    } sides[] = {{kSensorLeea, kSlotDataOverlapLEEA, kSlotEnergyOverlapLEEA, &la, &ha},
                 {kSensorHeea, kSlotDataOverlapHEEA, kSlotEnergyOverlapHEEA, &ha, &la}};
    const int numA = 8, numP = config_.pitchPolars;
    for (int spin = 0; o.file.readRecord(true) == 100; ++spin) {
        SCOPED_TRACE(spin);
        EXPECT_EQ(oneInt(o.file, o.where[kSlotModeSensor]), 2);
        PlasmaState s = tl.stateAt(tl.spinCentre(spin));
        // gseToFieldAligned is orthonormal, so its transpose is the inverse and takes
        // field-aligned look directions back to GSE.
        const Mat3 fromB = transpose(gseToFieldAligned(s.field));
        for (const Side& side : sides) {
            const EnergyAxis& axis = *side.own;
            EXPECT_EQ(floats(o.file, o.where[side.energySlot]), axis.centre);
            const std::vector<float> data = floats(o.file, o.where[side.dataSlot]);
            ASSERT_EQ(data.size(), std::size_t(numA * numP * axis.size()));
            for (int a = 0; a < numA; ++a) {
                // Same sector mid-time sampling as the one-sensor test, here with numA sectors.
                s.potential = tl.potentialAt(tl.spinStart(spin) + (a + 0.5) * 4.0 / numA);
                for (int p = 0; p < numP; ++p)
                    for (int e = axis.flybacks; e < axis.size(); ++e) {
                        const float got = data[(std::size_t(a) * numP + p) * axis.size() + e];
                        // Energies both sensors sweep: each pitch bin comes from one of them.
                        const bool shared =
                            std::find(side.other->level.begin(), side.other->level.end(),
                                      axis.level[e]) != side.other->level.end();
                        // On a shared level LEEA serves bins where a + p is even and HEEA where it
                        // is odd: a = 1, p = 2 gives 3, so HEEA.
                        const bool served =
                            !shared || (a + p) % 2 == (side.sensor == kSensorLeea ? 0 : 1);
                        // The HEEA sector filled on spin 2 is filled in this product too.
                        const bool filled = side.sensor == kSensorHeea && a == 2 && spin == 2;
                        // A bin the other sensor serves, or the filled sector, must hold the fill
                        // value.
                        if (!served || filled) {
                            EXPECT_EQ(got, float(config_.dataFill));
                            continue;
                        }
                        const Vec3 dir =
                            multiply(fromB, sensorDirection(polarCentre(p, numP),
                                                            azimuthCentre(side.sensor, a, numA)));
                        const double want = measuredPsd(s, axis.centre[e], dir);
                        EXPECT_NEAR(got, want, 1e-6 * want);
                    }
            }
        }
    }
}

// Reads the potential, field and auxiliary files back and compares each sample with the timeline.
TEST_F(GeneratedFiles, SupportFilesHoldThePotentialFieldAndAttitude) {
    const Timeline tl(config_);
    Opened pot;
    openFile(out_.potential, &pot);
    getPotentialLocations(pot.file, pot.where);
    int count = 0;
    while (pot.file.readRecord(true) == 100) {
        QString time;
        ASSERT_EQ(pot.file.getDataEpoch(pot.where[kSlotTimeTags], &time), 100);
        int64_t ms = 0;
        ASSERT_TRUE(parseIsoTime(time.toStdString(), &ms));
        // Seconds from the run start; negative for samples written before the first spin.
        const double t = double(ms - config_.startMillis) / 1000.0;
        EXPECT_FALSE(t >= 5.0 && t < 9.0) << "sample inside the gap at " << t;
        // The file holds the probe-to-spacecraft potential: offset - V.
        EXPECT_NEAR(floats(pot.file, pot.where[kSlotPotential])[0],
                    config_.potentialOffset - tl.potentialAt(t), 1e-4);
        ++count;
    }
    // 2-s cadence over the 16-s run and 10 s on either side (the engine looks 8 s beyond each
    // spin), less the two samples in the gap.
    EXPECT_EQ(count, (16 + 2 * 10) / 2 - 2);

    Opened mag;
    openFile(out_.field, &mag);
    getMagFieldLocations(mag.file, mag.where);
    for (int spin = 0; spin < config_.spins; ++spin) {
        // One field record per spin, each matching the field at that spin's centre.
        ASSERT_EQ(mag.file.readRecord(true), 100);
        const std::vector<float> b = floats(mag.file, mag.where[kSlotMagField]);
        const Vec3 want = tl.fieldAt(tl.spinCentre(spin));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(b[i], want[i], 1e-4);
    }

    Opened aux;
    openFile(out_.aux, &aux);
    getAuxGSELocations(aux.file, aux.where);
    // Only the first auxiliary record is read; attitudes are compared at time 0.
    ASSERT_EQ(aux.file.readRecord(true), 100);
    EXPECT_EQ(floats(aux.file, aux.where[kSlotHalfInterval])[0], 30.0f);
    for (int sc = 1; sc <= 4; ++sc) {
        const Attitude a = tl.attitudeAt(sc, 0.0);
        // where[2 sc − 1] holds latitude and where[2 sc] longitude, so spacecraft 3 uses slots 5
        // and 6.
        EXPECT_NEAR(floats(aux.file, aux.where[2 * sc - 1])[0], a.latitude, 1e-4);
        EXPECT_NEAR(floats(aux.file, aux.where[2 * sc])[0], a.longitude, 1e-4);
    }
}

// Two runs with one seed must give identical bytes, and a different seed must change every product
// file.
TEST(SynthDeterminism, SameSeedSameBytesOtherSeedOtherNoise) {
    SynthConfig c = smallConfig();
    // Non-zero noise makes the seed matter for the data values.
    c.noise = 0.1;
    c.products = {Product::Heea3d, Product::Pitch, Product::Potential};
    const QString dirA = toran::test::scratchDir(QStringLiteral("synth_seed_a"));
    const QString dirB = toran::test::scratchDir(QStringLiteral("synth_seed_b"));
    const QString dirC = toran::test::scratchDir(QStringLiteral("synth_seed_c"));
    SynthOutputs a, b, other;
    ASSERT_EQ(writeProducts(c, dirA, &a), 100);
    ASSERT_EQ(writeProducts(c, dirB, &b), 100);
    // Only the seed changes for the third run.
    c.seed = 2;
    ASSERT_EQ(writeProducts(c, dirC, &other), 100);
    const auto bytes = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // all holds one path per requested product here: three.
    ASSERT_EQ(a.all.size(), 3);
    for (qsizetype i = 0; i < a.all.size(); ++i) {
        EXPECT_EQ(bytes(a.all[i]), bytes(b.all[i])) << a.all[i].toStdString();
        const bool potentialFile = a.all[i] == a.potential;
        // The seed moves the noise and the phases of the slow changes.
        EXPECT_NE(bytes(a.all[i]), bytes(other.all[i]))
            << a.all[i].toStdString() << (potentialFile ? " (potential)" : "");
    }
    // The truth file is only required to match between same-seed runs.
    EXPECT_EQ(bytes(a.truth), bytes(b.truth));
}

// A zero azimuth count must be refused with code -100 and a message naming azimuths, leaving no
// file in the folder or in out.all.
TEST(SynthRun, InvalidConfigurationIsRefusedWithoutFiles) {
    SynthConfig c = smallConfig();
    c.heea.azimuths = 0;
    const QString dir = toran::test::scratchDir(QStringLiteral("synth_invalid"));
    SynthOutputs out;
    QString error;
    EXPECT_EQ(writeProducts(c, dir, &out, &error), -100);
    EXPECT_TRUE(error.contains(QStringLiteral("azimuths"))) << error.toStdString();
    EXPECT_TRUE(out.all.isEmpty());
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
}

// Writes the same configuration as CEF and as CDF and requires the reader to see identical
// identifiers, variable counts, slots and record values.
TEST(SynthCdf, CdfProductsHoldTheSameRecordsAsTheCef) {
    SynthConfig c = smallConfig();
    c.products = {Product::Heea3d, Product::Pitch, Product::Potential, Product::Aux};
    SynthOutputs cef, cdfOut;
    ASSERT_EQ(writeProducts(c, toran::test::scratchDir(QStringLiteral("synth_cef")), &cef), 100);
    c.format = OutputFormat::Cdf;
    QString error;
    ASSERT_EQ(
        writeProducts(c, toran::test::scratchDir(QStringLiteral("synth_cdf")), &cdfOut, &error),
        100)
        << error.toStdString();
    for (Product product : c.products) {
        SCOPED_TRACE(productName(product));
        ASSERT_TRUE(cdfOut.path(product).endsWith(QStringLiteral(".cdf")));
        Opened a, b;
        openFile(cef.path(product), &a);
        openFile(cdfOut.path(product), &b);
        EXPECT_EQ(b.file.getDATASET_ID(), a.file.getDATASET_ID());
        ASSERT_EQ(b.file.getNumVariables(), a.file.getNumVariables());
        if (product == Product::Heea3d || product == Product::Pitch) {
            getToranLocations(a.file, a.where);
            getToranLocations(b.file, b.where);
            // Slot tables must match index for index, so variables appear in the same order in
            // both formats.
            for (int s = 0; s < kLocationSlots; ++s)
                EXPECT_EQ(b.where[s], a.where[s]) << "slot " << s;
            const int data =
                product == Product::Pitch ? a.where[kSlotDataOverlapHEEA] : a.where[kSlotData];
            EXPECT_EQ(b.file.getVariableUnits(data), QStringLiteral("s^3/km^6"));
        }
        int records = 0;
        while (a.file.readRecord(true) == 100) {
            ASSERT_EQ(b.file.readRecord(true), 100) << "record " << records;
            QString ta, tb;
            // Variable 0 is read as the time tag in both files.
            ASSERT_EQ(a.file.getDataEpoch(0, &ta), 100);
            ASSERT_EQ(b.file.getDataEpoch(0, &tb), 100);
            EXPECT_EQ(tb, ta);
            for (int v = 1; v < a.file.getNumVariables(); ++v) {
                // Only variables whose type code is 2 are compared value by value.
                if (a.file.getVariableType(v) != 2)
                    continue;
                EXPECT_EQ(floats(b.file, v), floats(a.file, v))
                    << a.file.getVariableName(v).toStdString();
            }
            ++records;
        }
        // The CDF must hold no record beyond those in the CEF.
        EXPECT_NE(b.file.readRecord(true), 100);
        EXPECT_GT(records, 0);
    }
}

// With rephaseVariable the files carry the rephase offset instead of SR2phi, and leeaOffset shifts
// only the LEEA time tags, by 0.9 s.
TEST(SynthOptions, RephaseVariableAndSensorTimeOffsets) {
    SynthConfig c = smallConfig();
    c.products = {Product::Heea3d, Product::Leea3d};
    c.rephaseVariable = true;
    c.leeaOffset = 0.9;
    SynthOutputs out;
    ASSERT_EQ(writeProducts(c, toran::test::scratchDir(QStringLiteral("synth_opts")), &out), 100);
    const Timeline tl(c);
    for (Product product : c.products) {
        SCOPED_TRACE(productName(product));
        const double offset = product == Product::Leea3d ? 0.9 : 0.0;
        Opened o;
        openFile(out.path(product), &o);
        getToranLocations(o.file, o.where);
        // -1 here means the SR2phi variable was not found, as openFile fills unfound slots with
        // -1.
        EXPECT_EQ(o.where[kSlotAngleSR2phi], -1);
        ASSERT_GE(o.where[kSlotSunpulseRephaseOffset], 0);
        for (int spin = 0; o.file.readRecord(true) == 100; ++spin) {
            QString time;
            ASSERT_EQ(o.file.getDataEpoch(o.where[kSlotTimeTags], &time), 100);
            EXPECT_EQ(time.toStdString(), iso(tl.millisAt(tl.spinCentre(spin) + offset)));
            // The engine's sun azimuth from the offset: 26.2° - counts × 360/16384.
            const int counts = oneInt(o.file, o.where[kSlotSunpulseRephaseOffset]);
            EXPECT_GE(counts, 0);
            // Counts lie in [0, 16384); for example 4096 counts gives 26.2 − 90 = −63.8°, which is
            // 296.2° of sun azimuth.
            EXPECT_LT(counts, 16384);
            EXPECT_NEAR(
                std::remainder(26.2 - counts * 360.0 / 16384.0 - tl.sunAzimuth(spin), 360.0), 0.0,
                1e-9);
        }
    }
}

// Checks the truth JSON: spacecraft, the 3DXPH file name, and one record per spin with time,
// density, GSE velocity and probe-to-spacecraft potential.
TEST_F(GeneratedFiles, TruthFileIsJsonWithTheSpinsMoments) {
    QFile f(out_.truth);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << parseError.errorString().toStdString();
    const QJsonObject root = doc.object();
    EXPECT_EQ(root.value(QStringLiteral("spacecraft")).toInt(), 1);
    EXPECT_EQ(
        root.value(QStringLiteral("files")).toObject().value(QStringLiteral("3DXPH")).toString(),
        QFileInfo(out_.heea3d).fileName());
    const QJsonArray records = root.value(QStringLiteral("records")).toArray();
    ASSERT_EQ(records.size(), config_.spins);
    const Timeline tl(config_);
    for (int spin = 0; spin < config_.spins; ++spin) {
        const QJsonObject r = records[spin].toObject();
        const double t = tl.spinCentre(spin);
        EXPECT_EQ(r.value(QStringLiteral("time")).toString().toStdString(), iso(tl.millisAt(t)));
        const Moments m = exactMoments(tl.stateAt(t));
        // Exact equality: the JSON numbers must read back as the very doubles exactMoments gives.
        EXPECT_EQ(r.value(QStringLiteral("n")).toDouble(), m.density);
        const QJsonArray v =
            r.value(QStringLiteral("gse")).toObject().value(QStringLiteral("v")).toArray();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(v[i].toDouble(), m.gse.velocity[i]);
        // Same offset − V form as the potential file holds.
        EXPECT_EQ(r.value(QStringLiteral("probeToSpacecraft")).toDouble(),
                  config_.potentialOffset - tl.potentialAt(t));
    }
}
