// Every fixture CDF file read through the format layer and compared, value by value, with the
// listing of the independent jcdf reader.

#include "cdf/cdf_file.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_value_check.h"
#include "cdf/jcdf_listing.h"
#include "cdf/listing_compare.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace toran::test;

namespace {

QString fixture(const QString& name) {
    return fixturesDir() + QStringLiteral("/cdf/") + name;
}

QString listingOf(const QString& cdfPath) {
    const QString plain = cdfPath + QStringLiteral(".jcdf.txt");
    return QFileInfo::exists(plain) ? plain : plain + QStringLiteral(".gz");
}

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
    expectMatchesListing(file, listing, listsData);
}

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
        ASSERT_EQ(twin.zVariables().size(), plain.zVariables().size());
        for (const cdf::Variable& pv : plain.zVariables()) {
            const cdf::Variable* tv = twin.findZVariable(pv.name);
            ASSERT_NE(tv, nullptr) << pv.name.toStdString();
            ASSERT_EQ(tv->recordCount(), pv.recordCount());
            ASSERT_EQ(tv->recordBytes(), pv.recordBytes());
            const int64_t n =
                pv.recordVariance ? pv.recordCount() : std::min<int64_t>(1, pv.recordCount());
            std::vector<uint8_t> a(std::size_t(n) * pv.recordBytes()), b(a.size());
            ASSERT_EQ(plain.readRecords(pv, 0, n, a.data(), a.size()), 100);
            ASSERT_EQ(twin.readRecords(*tv, 0, n, b.data(), b.size()), 100);
            EXPECT_EQ(a, b) << pv.name.toStdString();
        }
    }
}
