// Moments written by whole runs on generated files, compared with the exact moments of the
// generated plasma: each sensor alone and both together, the output frames, the potential
// correction, the filters.

#include "e2e_support.h"

#include "vocabulary/vocabulary.h"

#include <gtest/gtest.h>

using e2e::Generated;
using e2e::Row;
using e2e::Truth;
using synth::Product;

namespace {

// The engine's accuracy on these grids: density 0.5 %, velocity 3 km/s, temperature 2 %.
struct Tolerance {
    double density = 0.005;
    double velocity = 3.0;
    double temperature = 0.02;
};

void expectMatchesTruth(const Row& row, const Truth& truth, const Tolerance& tol) {
    SCOPED_TRACE(row.time.toStdString());
    EXPECT_LT(e2e::relative(row.one("Data_Density"), truth.moments.density), tol.density)
        << row.one("Data_Density") << " vs " << truth.moments.density;
    const std::vector<double>& v = row["Data_Velocity"];
    ASSERT_EQ(v.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(v[k], truth.frame.velocity[k], tol.velocity) << "component " << k;
    EXPECT_LT(e2e::relative(row.one("Data_Temperature"), truth.moments.temperature),
              tol.temperature)
        << row.one("Data_Temperature") << " vs " << truth.moments.temperature;
}

void expectAllSpinsMatch(const e2e::Outcome& out, const synth::SynthConfig& c, int coord,
                         const Tolerance& tol = {}) {
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(static_cast<int>(out.rows.size()), c.spins);
    for (const Row& row : out.rows) {
        const double t = e2e::secondsAfterStart(c, row.time);
        expectMatchesTruth(row, e2e::truthAt(c, t, coord), tol);
    }
}

// A plasma without spacecraft charging, so that the measured distribution is the ambient one.
synth::SynthConfig unchargedConfig(int spins, std::vector<Product> products) {
    synth::SynthConfig c = e2e::baseConfig(spins, std::move(products));
    c.plasma.potential = 0.0;
    c.plasma.photoDensity = 0.0;
    return c;
}

// Both sensors in sweep mode 1 (one level per bin): the two-sensor runs sample the Maxwellian
// finely enough for the engine's accuracy over the whole energy range.
void useFineGrids(synth::SynthConfig* c) {
    c->heea = synth::SensorGrid{32, 12, 1, 94, 60, 0};
    c->leea = synth::SensorGrid{32, 12, 1, 64, 60, 0};
}

// Records of the spins whose potential window holds samples on both sides of every sector: all
// but the first and the last spin of a run whose samples sit at the spin centres.
std::vector<Row> innerSpins(const std::vector<Row>& rows) {
    if (rows.size() < 3)
        return {};
    return std::vector<Row>(rows.begin() + 1, rows.end() - 1);
}

struct SensorCase {
    const char* name;
    bool heea, leea;
    int combination;
    bool coldPlasma; // LEEA alone only covers a cool plasma's energies
};

class SensorSelection : public ::testing::TestWithParam<SensorCase> {};

TEST_P(SensorSelection, RecoversTheGeneratedPlasmaInGse) {
    const SensorCase& p = GetParam();
    std::vector<Product> products = {Product::Aux};
    if (p.heea)
        products.push_back(Product::Heea3d);
    if (p.leea)
        products.push_back(Product::Leea3d);
    synth::SynthConfig c = unchargedConfig(4, products);
    if (p.heea && p.leea)
        useFineGrids(&c);
    if (p.coldPlasma) {
        // Cool enough for LEEA's range (about 1 eV to 0.9 keV) to hold all but 0.3 % of it.
        c.plasma.core.density = 10.0;
        c.plasma.core.tPara = c.plasma.core.tPerp = 50.0;
    }
    const Generated g = e2e::generate(QString::fromLatin1(p.name), c);
    const QString first = p.heea ? g.files.heea3d : g.files.leea3d;
    const QString second = p.heea && p.leea ? g.files.leea3d : QString();
    RunRequest r = e2e::request(g, first, second);
    r.sensorCombination = p.combination;
    r.coordinateSystem = kCoordGSE;
    e2e::addAux(&r, g.files.aux);
    const e2e::Outcome out = e2e::run(r);
    expectAllSpinsMatch(out, c, kCoordGSE);
    EXPECT_EQ(out.stdoutText,
              QStringLiteral("Done, written %1 records to the output file.\n").arg(c.spins));
    // Sensor type: 0 LEEA only, 1 HEEA only, 2 both.
    const int sensorType = p.heea && p.leea ? 2 : (p.heea ? 1 : 0);
    for (const Row& row : out.rows)
        EXPECT_EQ(row.one("Mode_Sensor"), sensorType);
}

INSTANTIATE_TEST_SUITE_P(Runs, SensorSelection,
                         ::testing::Values(SensorCase{"heea", true, false, -1, false},
                                           SensorCase{"leea", false, true, -1, true},
                                           SensorCase{"tl1l2b", true, true, kCombTL1L2B, false},
                                           SensorCase{"th1h2b", true, true, kCombTH1H2B, false},
                                           SensorCase{"default_pair", true, true, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class OutputFrame : public ::testing::TestWithParam<int> {};

TEST_P(OutputFrame, VectorsAreTheTruthRotatedIntoTheFrame) {
    const int coord = GetParam();
    const synth::SynthConfig c =
        unchargedConfig(3, {Product::Heea3d, Product::Aux, Product::Field});
    const Generated g = e2e::generate(QStringLiteral("frame"), c);
    RunRequest r = e2e::request(g, g.files.heea3d);
    r.coordinateSystem = coord;
    e2e::addAux(&r, g.files.aux);
    e2e::addField(&r, g.files.field);
    expectAllSpinsMatch(e2e::run(r), c, coord);
}

INSTANTIATE_TEST_SUITE_P(Runs, OutputFrame,
                         ::testing::Values(kCoordGSE, kCoordSR2, kCoordISR2, kCoordBFA));

TEST(OutputFrame, GsmSharesGseXAndKeepsTheSpeed) {
    // GSM turns GSE about the Earth-Sun line by the dipole tilt: x and the length of the
    // vector stay, the field written stays GSE.
    const synth::SynthConfig c =
        unchargedConfig(3, {Product::Heea3d, Product::Aux, Product::Field});
    const Generated g = e2e::generate(QStringLiteral("gsm"), c);
    RunRequest r = e2e::request(g, g.files.heea3d);
    r.coordinateSystem = kCoordGSM;
    e2e::addAux(&r, g.files.aux);
    e2e::addField(&r, g.files.field);
    const e2e::Outcome out = e2e::run(r);
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(static_cast<int>(out.rows.size()), c.spins);
    for (const Row& row : out.rows) {
        const Truth t = e2e::truthAt(c, e2e::secondsAfterStart(c, row.time), kCoordGSE);
        const std::vector<double>& v = row["Data_Velocity"];
        const synth::Vec3& truthV = t.moments.gse.velocity;
        EXPECT_NEAR(v[0], truthV[0], 3.0);
        EXPECT_NEAR(std::hypot(v[1], v[2]), std::hypot(truthV[1], truthV[2]), 3.0);
        const std::vector<double>& b = row["Data_MagField"];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(b[k], t.fieldGse[k], 1e-3 * std::fabs(t.fieldGse[k]) + 1e-3);
    }
}

TEST(PotentialCorrection, RemovesPhotoelectronsAndTheEnergyShift) {
    // A +5 V spacecraft with a dense photoelectron cloud below 5 eV: corrected, both sensors
    // give the ambient density; uncorrected, the photoelectrons inflate it.
    synth::SynthConfig c =
        e2e::baseConfig(4, {Product::Heea3d, Product::Leea3d, Product::Potential, Product::Aux});
    useFineGrids(&c);
    c.plasma.potential = 5.0;
    c.plasma.photoDensity = 20.0;
    const Generated g = e2e::generate(QStringLiteral("potential"), c);
    RunRequest r = e2e::request(g, g.files.heea3d, g.files.leea3d);
    r.sensorCombination = kCombTL1L2B;
    r.coordinateSystem = kCoordGSE;
    e2e::addAux(&r, g.files.aux);

    RunRequest corrected = r;
    e2e::addPotential(&corrected, g.files.potential);
    const e2e::Outcome on = e2e::run(corrected);
    ASSERT_EQ(on.status, 100);
    ASSERT_EQ(static_cast<int>(on.rows.size()), c.spins);
    Tolerance tol;
    tol.density = 0.01;
    for (const Row& row : innerSpins(on.rows)) {
        expectMatchesTruth(row, e2e::truthAt(c, e2e::secondsAfterStart(c, row.time), kCoordGSE),
                           tol);
        EXPECT_NEAR(row.one("Data_Potential"), c.plasma.potential, 1e-3);
    }

    const e2e::Outcome off = e2e::run(r);
    ASSERT_EQ(off.status, 100);
    ASSERT_EQ(static_cast<int>(off.rows.size()), c.spins);
    EXPECT_GT(e2e::relative(off.rows[1].one("Data_Density"), c.plasma.core.density), 0.1);
}

TEST(PotentialCorrection, SectorWithoutSampleOnOneSideRejectsTheSpin) {
    // Samples every 4 s at the spin centres, none after 9 s: the second spin's sectors after its
    // centre have no sample after them, so their potential is unknown and the spin's moments
    // are fills; the first spin has samples on both sides of every sector.
    synth::SynthConfig c = e2e::baseConfig(3, {Product::Heea3d, Product::Potential});
    c.potentialGaps = {synth::TimeRange{9.0, 60.0}};
    const Generated g = e2e::generate(QStringLiteral("potential_edge"), c);
    RunRequest r = e2e::request(g, g.files.heea3d);
    e2e::addPotential(&r, g.files.potential);
    const e2e::Outcome out = e2e::run(r);
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(out.rows.size(), 3u);
    EXPECT_FALSE(isFillValue(out.rows[0].one("Data_Density")));
    EXPECT_TRUE(isFillValue(out.rows[1].one("Data_Density")));
    EXPECT_TRUE(isFillValue(out.rows[2].one("Data_Density")));
}

TEST(PotentialCorrection, HeeaAloneWritesMinusItsSpinAverage) {
    synth::SynthConfig c = e2e::baseConfig(3, {Product::Heea3d, Product::Potential});
    c.plasma.potential = 7.5;
    const Generated g = e2e::generate(QStringLiteral("heea_potential"), c);
    RunRequest r = e2e::request(g, g.files.heea3d);
    e2e::addPotential(&r, g.files.potential);
    const e2e::Outcome out = e2e::run(r);
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(out.rows.size(), 3u);
    for (const Row& row : innerSpins(out.rows))
        EXPECT_NEAR(row.one("Data_Potential"), 7.5, 1e-3);
}

struct FilterCase {
    const char* name;
    int flag;         // synth status flag raised on spin 1
    int filterSwitch; // which filter is switched on: index into the five filters, -1 none
    bool filled;
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, RaisedFlagBlanksTheMomentsOnlyWhenItsFilterIsOn) {
    const FilterCase& p = GetParam();
    synth::SynthConfig c = unchargedConfig(3, {Product::Heea3d});
    synth::FlagRaise raise;
    raise.flag = p.flag;
    raise.spins = {1, 1};
    raise.value = 3;
    c.flags = {raise};
    const Generated g = e2e::generate(QStringLiteral("filter"), c);
    RunRequest r = e2e::request(g, g.files.heea3d);
    bool* switches[] = {&r.filterQuality, &r.filterStats, &r.filterEFW, &r.filterWHI,
                        &r.filterDataStream};
    if (p.filterSwitch >= 0)
        *switches[p.filterSwitch] = true;
    const e2e::Outcome out = e2e::run(r);
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(out.rows.size(), 3u);
    for (int spin = 0; spin < 3; ++spin) {
        const Row& row = out.rows[static_cast<size_t>(spin)];
        const bool blank = p.filled && spin == 1;
        EXPECT_EQ(isFillValue(row.one("Data_Density")), blank) << "spin " << spin;
        EXPECT_EQ(isFillValue(row["Data_Velocity"][0]), blank) << "spin " << spin;
    }
    // The flags are written as read, whatever the filter did.
    static const char* const kOutputName[] = {
        "Status_Quality_HEEA",        "Status_CountStats_HEEA",       "Status_InterferenceFromEFW",
        "Status_InterferenceFromWHI", "Status_DatastreamErrors_HEEA", "Status_Eclipse"};
    EXPECT_EQ(out.rows[1].one(QString::fromLatin1(kOutputName[p.flag])), 3);
    EXPECT_EQ(out.rows[0].one(QString::fromLatin1(kOutputName[p.flag])), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Filters,
    ::testing::Values(FilterCase{"quality_on", synth::kFlagQuality, 0, true},
                      FilterCase{"quality_off", synth::kFlagQuality, -1, false},
                      FilterCase{"stats_on", synth::kFlagCountStats, 1, true},
                      FilterCase{"efw_on", synth::kFlagInterferenceEfw, 2, true},
                      FilterCase{"whi_on", synth::kFlagInterferenceWhi, 3, true},
                      FilterCase{"datastream_on", synth::kFlagDatastreamErrors, 4, true},
                      FilterCase{"efw_by_quality_filter", synth::kFlagInterferenceEfw, 0, false},
                      FilterCase{"eclipse_is_never_filtered", synth::kFlagEclipse, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
