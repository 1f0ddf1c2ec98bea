// Every fixture CDF file read through the format layer and compared, value by value, with the
// listing of the independent jcdf reader.

#include "cdf/cdf_file.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_value_check.h"
#include "cdf/jcdf_listing.h"
#include "cdf/listing_compare.h"
#include "input/read_file.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>

using namespace toran::test;

namespace {

QString fixture(const QString& name) {
    return fixturesDir() + QStringLiteral("/cdf/") + name;
}

// The plain name is preferred. Otherwise the ".gz" name is returned without a check, and
// readJcdfListing fails if that file is absent too.
QString listingOf(const QString& cdfPath) {
    const QString plain = cdfPath + QStringLiteral(".jcdf.txt");
    return QFileInfo::exists(plain) ? plain : plain + QStringLiteral(".gz");
}

// The parameter is a fixture file name, relative to the cdf fixtures directory.
class CdfFixture : public testing::TestWithParam<const char*> {};

} // namespace

TEST_P(CdfFixture, MatchesTheJcdfListing) {
    TORAN_REQUIRE_FIXTURES();
    const QString path = fixture(QString::fromLatin1(GetParam()));
    JcdfListing listing;
    ASSERT_TRUE(readJcdfListing(listingOf(path), &listing));
    cdf::CdfFile file;
    ASSERT_EQ(file.open(path), 100) << file.errorString().toStdString();

    // jcdf refuses to format data whose leap-second table is newer than its own; it then lists
    // the global attributes it reached and stops.
    const bool listsData = !QFileInfo::exists(path + QStringLiteral(".jcdf.err"));
    // The listing is compared in full, or only its global attributes when jcdf left an error file.
    expectMatchesListing(file, listing, listsData);
}

// Through the reader interface every fixture's header is taken, whatever the types of its
// FILLVALs: each numeric fill equals jcdf's, and the first record of every integer variable
// (INT1, UINT1, UINT2, UINT4, INT8, BYTE) reads as jcdf lists it.
TEST_P(CdfFixture, ReaderInterfaceGivesTheJcdfFillsAndIntegers) {
    TORAN_REQUIRE_FIXTURES();
    const QString path = fixture(QString::fromLatin1(GetParam()));
    JcdfListing listing;
    ASSERT_TRUE(readJcdfListing(listingOf(path), &listing));
    ReadFile reader;
    ASSERT_EQ(reader.open(path), 100);
    ASSERT_EQ(reader.readHeader(), 100);
    const bool listsData = !QFileInfo::exists(path + QStringLiteral(".jcdf.err"));
    // These are type names as jcdf prints them, compared with each variable's typeName.
    const QStringList integers = {QStringLiteral("INT1"),  QStringLiteral("UINT1"),
                                  QStringLiteral("UINT2"), QStringLiteral("UINT4"),
                                  QStringLiteral("INT8"),  QStringLiteral("BYTE")};
    struct Check {
        int index;
        QStringList expected;
    };
    std::vector<Check> firstRecords;
    // Only zVariables are checked, each looked up through the reader by its listed name.
    for (const JcdfVariable& v : listing.variables) {
        if (!v.isZ)
            continue;
        const int index = reader.getVariableNumber(v.name);
        ASSERT_GE(index, 0) << v.name.toStdString();
        for (const auto& [name, value] : v.attributes) {
            bool numeric = false;
            const double fill = value.toDouble(&numeric);
            // Only numeric FILLVAL values are checked, and time types are skipped. The tolerance
            // is relative, so a fill of -1e31 allows a difference of 1e25, while a zero fill must
            // match exactly.
            if (name != QLatin1String("FILLVAL") || !numeric ||
                v.typeName.contains(QLatin1String("EPOCH")) ||
                v.typeName.startsWith(QLatin1String("TIME")))
                continue;
            EXPECT_NEAR(reader.getVariableFill(index), fill, std::fabs(fill) * 1e-6)
                << v.name.toStdString();
        }
        // Only a first record that jcdf listed with number 0 is checked, split into its printed
        // values.
        if (listsData && integers.contains(v.typeName) && !v.records.empty() &&
            v.records.front().number == 0)
            firstRecords.push_back({index, v.records.front().text.split(QStringLiteral(", "))});
    }
    // Reads the first record. If that fails, no listed zVariable may vary by record and also have
    // records.
    if (reader.readRecord(true) != 100) {
        // A file without records (only values that do not vary) gives no record to read.
        for (const JcdfVariable& v : listing.variables)
            EXPECT_FALSE(v.isZ && v.recordVariance && !v.records.empty()) << v.name.toStdString();
        return;
    }
    for (const Check& c : firstRecords) {
        SCOPED_TRACE(reader.getVariableName(c.index).toStdString());
        // A value count below one still gets one slot, which the printed list must match.
        std::vector<double> values(std::size_t(std::max(1, reader.getValueCount(c.index))));
        ASSERT_EQ(values.size(), std::size_t(c.expected.size()));
        ASSERT_EQ(reader.getDataValue(c.index, values.data()), 100);
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_EQ(values[k], c.expected[qsizetype(k)].toDouble()) << k;
    }
}

// Each listed fixture runs both parameterized tests.
INSTANTIATE_TEST_SUITE_P(
    AllFixtures, CdfFixture,
    testing::Values("C4_CP_EFW_L1_P34__20010226_051830_20010226_051836_V110503.cdf", "a_cdf.cdf",
                    "a_cdf_with_compressed_vars.cdf", "a_col_major_cdf.cdf", "a_compressed_cdf.cdf",
                    "a_rle_compressed_cdf.cdf", "ac_h2_sis_20101105_v06.cdf",
                    "ac_k2_mfi_20220101_v03.cdf", "de2_ion2s_rpa_19830213_v01.cdf",
                    "erg_pwe_hfa_l3_1min_00000000_v01.cdf", "fa_esa_l2_eeb_00000000_v01.cdf",
                    "fragmented.cdf", "jcdf_test.cdf", "jcdf_test_badleap.cdf",
                    "psp_fld_l2_mag_rtn_1min_20200104_v02.cdf",
                    "psp_isois-epilo_l2-ic_20190401_v0.0.0.cdf",
                    "uy_proton-distributions_swoops_00000000_v01.cdf"),
    [](const testing::TestParamInfo<const char*>& info) {
        // For example, "psp_isois-epilo_l2-ic_20190401_v0.0.0.cdf" is cut at ".cdf", and every
        // other character that is not a letter or digit becomes "_". This gives
        // "psp_isois_epilo_l2_ic_20190401_v0_0_0", the only kind of name gtest accepts.
        std::string n = info.param;
        n = n.substr(0, n.find(".cdf"));
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// The compressed twins of a_cdf.cdf hold the same values as the plain file, record by record.
TEST(CdfFixtureTwins, CompressedAndColumnMajorTwinsGiveThePlainValues) {
    TORAN_REQUIRE_FIXTURES();
    cdf::CdfFile plain;
    ASSERT_EQ(plain.open(fixture(QStringLiteral("a_cdf.cdf"))), 100);
    for (const char* twinName : {"a_compressed_cdf.cdf", "a_rle_compressed_cdf.cdf",
                                 "a_cdf_with_compressed_vars.cdf", "a_col_major_cdf.cdf"}) {
        SCOPED_TRACE(twinName);
        cdf::CdfFile twin;
        ASSERT_EQ(twin.open(fixture(QString::fromLatin1(twinName))), 100)
            << twin.errorString().toStdString();
        // Variables are found by name, so the two files may order them differently.
        ASSERT_EQ(twin.zVariables().size(), plain.zVariables().size());
        for (const cdf::Variable& pv : plain.zVariables()) {
            const cdf::Variable* tv = twin.findZVariable(pv.name);
            ASSERT_NE(tv, nullptr) << pv.name.toStdString();
            ASSERT_EQ(tv->recordCount(), pv.recordCount());
            ASSERT_EQ(tv->recordBytes(), pv.recordBytes());
            // As in the listing comparison, a variable without record variance is read for at most
            // one record.
            const int64_t n =
                pv.recordVariance ? pv.recordCount() : std::min<int64_t>(1, pv.recordCount());
            std::vector<uint8_t> a(std::size_t(n) * pv.recordBytes()), b(a.size());
            ASSERT_EQ(plain.readRecords(pv, 0, n, a.data(), a.size()), 100);
            ASSERT_EQ(twin.readRecords(*tv, 0, n, b.data(), b.size()), 100);
            // The buffers must be equal byte for byte, so the column-major twin must come back in
            // the same value order as the plain file.
            EXPECT_EQ(a, b) << pv.name.toStdString();
        }
    }
}
