// The inspect command on CDF files, run in-process: a generated product in CDF lists the same
// records as its CEF twin (times as ISO text, not as CDF_EPOCH numbers), variables without record
// variance are left out of the record lines like values a CEF header gives, and a real archive
// CDF file lists as the independent jcdf reader does.

#include "e2e_support.h"

#include "cdf/cdf_types.h"
#include "cdf/cdf_writer.h"
#include "input/read_cdf.h"
#include "support/test_paths.h"
#include "tools/inspect/inspect_command.h"

#include <QTextStream>
#include <gtest/gtest.h>

using e2e::Generated;
using synth::Product;

namespace {

struct InspectRun {
    int code = -1;
    QString out, err;
};

InspectRun inspect(const QStringList& arguments) {
    InspectRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = runInspect(arguments, out, err);
    out.flush();
    err.flush();
    return r;
}

// The metadata listing's line that starts with `key`.
QString metadataLine(const QString& listing, const QString& key) {
    for (const QString& line : listing.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(' ')))
            return line;
    return {};
}

struct ProductCase {
    const char* name;
    Product product;
    const char* variable; // a variable listed with --var, by its quantity name
};

void PrintTo(const ProductCase& c, std::ostream* os) {
    *os << c.name;
}

class InspectCdfTwin : public ::testing::TestWithParam<ProductCase> {};

TEST_P(InspectCdfTwin, ListsWhatTheCefTwinLists) {
    const ProductCase& p = GetParam();
    synth::SynthConfig c = e2e::baseConfig(3, {p.product});
    const Generated cef = e2e::generate(QStringLiteral("inspect_cef"), c);
    c.format = synth::OutputFormat::Cdf;
    const Generated cdf = e2e::generate(QStringLiteral("inspect_cdf"), c);
    const QString cefFile = cef.files.path(p.product);
    const QString cdfFile = cdf.files.path(p.product);

    const InspectRun cefAll = inspect({cefFile, QStringLiteral("--all")});
    const InspectRun cdfAll = inspect({cdfFile, QStringLiteral("--all")});
    ASSERT_EQ(cdfAll.code, 0) << cdfAll.err.toStdString();
    ASSERT_EQ(cefAll.code, 0);
    EXPECT_FALSE(cefAll.out.isEmpty());
    EXPECT_EQ(cdfAll.out.toStdString(), cefAll.out.toStdString());

    const InspectRun cefCount = inspect({QStringLiteral("--count"), cefFile});
    const InspectRun cdfCount = inspect({QStringLiteral("--count"), cdfFile});
    EXPECT_EQ(cdfCount.out, cefCount.out);

    const QStringList one = {QStringLiteral("--records"), QStringLiteral("2"),
                             QStringLiteral("--var"), QString::fromLatin1(p.variable)};
    const InspectRun cefOne = inspect(QStringList{cefFile} + one);
    const InspectRun cdfOne = inspect(QStringList{cdfFile} + one);
    ASSERT_EQ(cdfOne.code, 0) << cdfOne.err.toStdString();
    EXPECT_FALSE(cdfOne.out.isEmpty());
    EXPECT_EQ(cdfOne.out.toStdString(), cefOne.out.toStdString());

    // Metadata: the file-level texts and every variable's name, sizes and units agree; the
    // time's fill is shown as the time it stands for, as the CEF file gives it. (Type codes
    // differ by format: a CDF time is a double; fills are formatted by each format's reader.)
    const InspectRun cefMeta = inspect({cefFile});
    const InspectRun cdfMeta = inspect({cdfFile});
    ASSERT_EQ(cdfMeta.code, 0);
    for (const char* key : {"DATASET_ID", "DATASET_TITLE", "OBSERVATORY", "EXPERIMENT"})
        EXPECT_EQ(metadataLine(cdfMeta.out, QLatin1String(key)),
                  metadataLine(cefMeta.out, QLatin1String(key)));
    const QString variables = metadataLine(cefMeta.out, QStringLiteral("VARIABLES"));
    ASSERT_FALSE(variables.isEmpty());
    EXPECT_EQ(metadataLine(cdfMeta.out, QStringLiteral("VARIABLES")), variables);
    for (int i = 0; i < variables.section(QLatin1Char(' '), 1).toInt(); ++i) {
        const QStringList a = metadataLine(cefMeta.out, QString::number(i)).split(QLatin1Char(' '));
        const QStringList b = metadataLine(cdfMeta.out, QString::number(i)).split(QLatin1Char(' '));
        ASSERT_EQ(a.size(), 6) << "variable " << i;
        ASSERT_EQ(b.size(), 6) << "variable " << i;
        for (int field : {1, 3, 4})
            EXPECT_EQ(b[field], a[field]) << "variable " << i << " field " << field;
        if (a[2] == QLatin1String("0")) { // the time
            EXPECT_EQ(b[5], a[5]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Products, InspectCdfTwin,
                         ::testing::Values(ProductCase{"heea", Product::Heea3d, "Data"},
                                           ProductCase{"potential", Product::Potential,
                                                       "Spacecraft_potential"},
                                           ProductCase{"aux", Product::Aux, "time_tags"}),
                         [](const auto& info) { return std::string(info.param.name); });

// CDF_EPOCH milliseconds of 2001-02-01T00:00:00 plus `seconds`.
double epochAt(double seconds) {
    return 63148204800000.0 + 1000.0 * seconds;
}

TEST(InspectCdf, VariablesWithoutRecordVarianceAreListedOnlyWhenAskedFor) {
    const QString path =
        toran::test::scratchDir(QStringLiteral("inspect_nrv")) + QStringLiteral("/nrv.cdf");
    {
        CdfWriter w;
        ASSERT_EQ(w.create(path), 100);
        const int t = w.defineVariable(QStringLiteral("time_tags__X"), cdf::kEpoch, {}, true);
        const int e = w.defineVariable(QStringLiteral("Energy__X"), cdf::kReal4, {3}, false);
        const int d = w.defineVariable(QStringLiteral("Counts__X"), cdf::kInt4, {}, true);
        // A fill outside the calendar stays a number.
        w.addVariableEntry(t, QStringLiteral("FILLVAL"), cdf::kEpoch, {-1.0e31});
        const double times[2] = {epochAt(0.25), epochAt(4.5)};
        const float energies[3] = {10.0F, 20.5F, 40.0F};
        const int counts[2] = {7, -3};
        ASSERT_EQ(w.appendRecords(t, times, 2), 100);
        ASSERT_EQ(w.appendRecords(e, energies, 1), 100);
        ASSERT_EQ(w.appendRecords(d, counts, 2), 100);
        ASSERT_EQ(w.close(), 100) << w.errorString().toStdString();
    }
    const InspectRun all = inspect({path, QStringLiteral("--all")});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    EXPECT_EQ(all.out, QStringLiteral("2001-02-01T00:00:00.250Z 7\n"
                                      "2001-02-01T00:00:04.500Z -3\n"));
    const InspectRun energy =
        inspect({path, QStringLiteral("--all"), QStringLiteral("--var"), QStringLiteral("Energy")});
    ASSERT_EQ(energy.code, 0);
    EXPECT_EQ(energy.out, QStringLiteral("10 20.5 40\n10 20.5 40\n"));
    const InspectRun meta = inspect({path});
    ASSERT_EQ(meta.code, 0);
    EXPECT_EQ(metadataLine(meta.out, QStringLiteral("FILE_TIME_SPAN")),
              QStringLiteral("FILE_TIME_SPAN 2001-02-01T00:00:00.250Z/2001-02-01T00:00:04.500Z"));
    EXPECT_EQ(metadataLine(meta.out, QStringLiteral("0")),
              QStringLiteral("0 time_tags__X 3 1 NULL -1e+31"));
    EXPECT_TRUE(metadataLine(meta.out, QStringLiteral("1"))
                    .startsWith(QLatin1String("1 Energy__X 2 3 NULL ")));
}

// The real archive file: EPOCH16 time tags (picoseconds cut to milliseconds) and an EPOCH16 fill,
// with the values jcdf lists for the first two records.
TEST(InspectCdf, ArchiveFileListsAsJcdfReadsIt) {
    TORAN_REQUIRE_FIXTURES();
    const QString path =
        toran::test::fixturesDir() +
        QStringLiteral("/cdf/C4_CP_EFW_L1_P34__20010226_051830_20010226_051836_V110503.cdf");
    const InspectRun records = inspect({path, QStringLiteral("--records"), QStringLiteral("2")});
    ASSERT_EQ(records.code, 0) << records.err.toStdString();
    EXPECT_EQ(records.out, QStringLiteral("2001-02-26T05:18:30.002Z -0.069\n"
                                          "2001-02-26T05:18:30.004Z -0.048\n"));
    const InspectRun meta = inspect({path});
    ASSERT_EQ(meta.code, 0);
    EXPECT_EQ(metadataLine(meta.out, QStringLiteral("0")),
              QStringLiteral("0 time_tags__C4_CP_EFW_L1_P34 3 1 NULL 9999-12-31T23:59:59.000Z"));
    const InspectRun count = inspect({path, QStringLiteral("--count")});
    EXPECT_EQ(count.out, QStringLiteral("2700\n")); // jcdf lists records 0 to 2699
}

// A CDF file that opens but whose header the reader refuses (more variables than a reader holds)
// is reported as such, not as a file that is missing or of another format.
TEST(InspectCdf, RefusedHeaderIsReportedAsSuch) {
    const QString path =
        toran::test::scratchDir(QStringLiteral("inspect_many")) + QStringLiteral("/many.cdf");
    {
        CdfWriter w;
        ASSERT_EQ(w.create(path), 100);
        for (int i = 0; i <= ReadCdf::kMaxVariables; ++i)
            ASSERT_GE(w.defineVariable(QStringLiteral("V%1__X").arg(i), cdf::kReal4, {}, true), 0);
        ASSERT_EQ(w.close(), 100) << w.errorString().toStdString();
    }
    const InspectRun r = inspect({path});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("cannot read the header of ") + path))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("too many variables"))) << r.err.toStdString();
}

} // namespace
