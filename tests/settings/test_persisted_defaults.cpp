/*
 * Tests that the per-user defaults (output include flags, output filters and the plot selection)
 * save and load back through QSettings. The fixture points the user-scope native store at a
 * temporary folder once for the suite, and clears the program's store before every test, so each
 * test starts from an empty store. Tests write with saveOutputDefaults or savePlotDefaults, read
 * with loadPersistedDefaults, and inspect or seed the store through programStore, which opens it
 * under the same organisation and application names the code under test uses.
 */
#include "app/cli/persisted_defaults.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Points the per-user store at a private folder so no test touches the real user's defaults.
class PersistedDefaultsTest : public ::testing::Test {
protected:
    // Both calls must come before any store is opened, because QSettings::setPath only affects
    // objects created after it.
    static void SetUpTestSuite() {
        QStandardPaths::setTestModeEnabled(true);
        folder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder_->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_->path());
    }
    // The folder is static so it lasts across every test of the suite; releasing it here deletes
    // the folder and the store file in it.
    static void TearDownTestSuite() { folder_.reset(); }

    // Each test relies on an empty store; without this, keys saved by one test would change what
    // the next one loads.
    void SetUp() override { programStore().clear(); }

    // Returning by value compiles only through C++17 guaranteed copy elision, since QSettings can
    // be neither copied nor moved.
    static QSettings programStore() {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                         PersistedDefaultsStore::organizationName(),
                         PersistedDefaultsStore::applicationName());
    }

    static std::unique_ptr<QTemporaryDir> folder_;
};

std::unique_ptr<QTemporaryDir> PersistedDefaultsTest::folder_;

// Alternates false and true through the flags, so a key read into the wrong field or not read at
// all shows up; n is false here although its first-use value is true.
sWML everyOtherInclude() {
    sWML w;
    w.n = false;
    w.v = true;
    w.vpara = false;
    w.vperp = true;
    w.q = false;
    w.qpara = true;
    w.qperp = false;
    w.h = true;
    w.hpara = false;
    w.hperp = true;
    w.p = false;
    w.t = true;
    w.tpara = false;
    w.tperp = true;
    w.j = false;
    w.jpara = true;
    w.jperp = false;
    w.b = true;
    w.scp = false;
    return w;
}

} // namespace

// With nothing stored, loading leaves the first-use state: density, velocity and temperature for
// output and for the plot, the plot switched on, and every filter off.
TEST_F(PersistedDefaultsTest, EmptyStoreGivesDensityVelocityTemperatureAndNoFilter) {
    PersistedDefaults d;
    loadPersistedDefaults(d);
    const sWML& w = d.include;
    EXPECT_TRUE(w.n && w.v && w.t);
    EXPECT_FALSE(w.q || w.h || w.p || w.vpara || w.vperp || w.qpara || w.qperp || w.hpara ||
                 w.hperp || w.tpara || w.tperp || w.j || w.jpara || w.jperp || w.b || w.scp);
    EXPECT_FALSE(d.filters.quality || d.filters.whi || d.filters.efw || d.filters.stats ||
                 d.filters.dataStream);
    const sPML& p = d.plot;
    EXPECT_TRUE(p.on && p.n && p.v && p.t);
    EXPECT_FALSE(p.includeSpectrogram || p.q || p.h || p.p || p.vpara || p.vperp || p.qpara ||
                 p.qperp || p.hpara || p.hperp || p.tpara || p.tperp || p.j || p.jpara || p.jperp ||
                 p.b || p.scp);
}

TEST_F(PersistedDefaultsTest, SavedOutputSelectionLoadsBack) {
    const sWML include = everyOtherInclude();
    OutputFilters filters;
    filters.quality = true;
    filters.efw = true;
    filters.dataStream = true;
    saveOutputDefaults(include, filters);

    PersistedDefaults d;
    loadPersistedDefaults(d);
    // Pointers to members let one loop check every include flag; the index in a failure message
    // points into this array.
    const bool sWML::*fields[] = {
        &sWML::n, &sWML::v,     &sWML::vpara, &sWML::vperp, &sWML::q,  &sWML::qpara, &sWML::qperp,
        &sWML::h, &sWML::hpara, &sWML::hperp, &sWML::p,     &sWML::t,  &sWML::tpara, &sWML::tperp,
        &sWML::j, &sWML::jpara, &sWML::jperp, &sWML::b,     &sWML::scp};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(d.include.*fields[i], include.*fields[i]) << "include " << i;
    EXPECT_TRUE(d.filters.quality);
    EXPECT_FALSE(d.filters.whi);
    EXPECT_TRUE(d.filters.efw);
    EXPECT_FALSE(d.filters.stats);
    EXPECT_TRUE(d.filters.dataStream);
    // Only the output keys were saved: the plot selection keeps its first-use state.
    EXPECT_TRUE(d.plot.on && d.plot.n && d.plot.v && d.plot.t);
    EXPECT_FALSE(d.plot.q);
}

// The moments plot is saved switched off, together with pressure turned on, to show that the first
// is kept and the second is dropped.
TEST_F(PersistedDefaultsTest, SavedPlotSelectionLoadsBackWithoutPressure) {
    sPML plot;
    plot.on = false; // a switched-off moments plot is kept as such
    plot.includeSpectrogram = true;
    plot.n = false;
    plot.v = true;
    plot.q = true;
    plot.hperp = true;
    plot.jpara = true;
    plot.scp = true;
    plot.p = true;
    savePlotDefaults(plot);

    PersistedDefaults d;
    // Pressure is cleared before loading, so a true afterwards could only have come from the
    // store.
    d.plot.p = false;
    loadPersistedDefaults(d);
    EXPECT_FALSE(d.plot.on);
    EXPECT_TRUE(d.plot.includeSpectrogram);
    EXPECT_FALSE(d.plot.n);
    EXPECT_TRUE(d.plot.v);
    EXPECT_TRUE(d.plot.q);
    EXPECT_TRUE(d.plot.hperp);
    EXPECT_TRUE(d.plot.jpara);
    EXPECT_TRUE(d.plot.scp);
    EXPECT_FALSE(d.plot.p); // pressure is never stored
    // Checks the store itself, not just the loaded value: no pressure key was written at all.
    EXPECT_FALSE(programStore().contains(QStringLiteral("plot-mom/p")));
}

// Saving default-constructed values still writes every key, so the stored key set must match the
// known list exactly.
TEST_F(PersistedDefaultsTest, StoreHoldsExactlyTheKnownKeysUnderTheApplicationName) {
    saveOutputDefaults(sWML{}, OutputFilters{});
    savePlotDefaults(sPML{});
    EXPECT_EQ(PersistedDefaultsStore::applicationName(), QStringLiteral("toranmoments_caa"));

    const QStringList expected = {
        "out-incl/n",     "out-incl/v",      "out-incl/q",       "out-incl/h",
        "out-incl/vpara", "out-incl/vperp",  "out-incl/qpara",   "out-incl/qperp",
        "out-incl/hpara", "out-incl/hperp",  "out-incl/p",       "out-incl/t",
        "out-incl/tpara", "out-incl/tperp",  "out-incl/j",       "out-incl/jpara",
        "out-incl/jperp", "out-incl/b",      "out-incl/scp",     "out-filt/quality",
        "out-filt/whi",   "out-filt/efw",    "out-filt/counts",  "out-filt/datas",
        "out-format/cdf", "plot-mom/on-off", "plot-mom/spectro", "plot-mom/n",
        "plot-mom/v",     "plot-mom/q",      "plot-mom/h",       "plot-mom/vpara",
        "plot-mom/vperp", "plot-mom/qpara",  "plot-mom/qperp",   "plot-mom/hpara",
        "plot-mom/hperp", "plot-mom/t",      "plot-mom/tpara",   "plot-mom/tperp",
        "plot-mom/j",     "plot-mom/jpara",  "plot-mom/jperp",   "plot-mom/b",
        "plot-mom/scp"};
    // The list from persistedDefaultsKeys is compared in its own order; allKeys gives no order the
    // test relies on, so both sides are sorted below.
    EXPECT_EQ(persistedDefaultsKeys(), expected);

    QSettings store = programStore();
    // Flushes the store to its file before the file name and keys are checked.
    store.sync();
    QStringList stored = store.allKeys();
    QStringList sortedExpected = expected;
    stored.sort();
    sortedExpected.sort();
    EXPECT_EQ(stored, sortedExpected);
    // The file lives in the test's folder under the organisation's and application's names.
    EXPECT_TRUE(store.fileName().startsWith(folder_->path())) << store.fileName().toStdString();
    EXPECT_TRUE(store.fileName().contains(QStringLiteral("toranmoments_caa")));
}

// Key names need not match field names: "out-filt/counts" set to true turns on filters.stats.
TEST_F(PersistedDefaultsTest, MissingKeysLeaveValuesAndStoredFalseOverridesTrue) {
    QSettings store = programStore();
    store.setValue(QStringLiteral("out-incl/v"), false);
    store.setValue(QStringLiteral("out-filt/counts"), true);
    store.setValue(QStringLiteral("plot-mom/t"), false);
    store.sync();

    // Keys absent from the store leave whatever the record held: n and t keep their first-use
    // true, and b keeps the true set here.
    PersistedDefaults d;
    d.include.b = true; // not in the store: stays as set
    loadPersistedDefaults(store, d);
    EXPECT_TRUE(d.include.n);
    EXPECT_FALSE(d.include.v);
    EXPECT_TRUE(d.include.t);
    EXPECT_TRUE(d.include.b);
    EXPECT_TRUE(d.filters.stats);
    EXPECT_FALSE(d.filters.quality);
    EXPECT_FALSE(d.plot.t);
    EXPECT_TRUE(d.plot.n);
}
