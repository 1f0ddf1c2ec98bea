// Every fixture CDF file read through the format layer and compared, value by value, with the
// listing of the independent jcdf reader.

#include "cdf/cdf_value_check.h"
#include "cdf/jcdf_listing.h"
#include "input/cdf_file.h"
#include "input/cdf_types.h"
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

// The C-order value index of each value in the order a column-major file stores a record.
std::vector<std::size_t> fileOrder(const cdf::Variable& var, bool rowMajor) {
    const std::vector<int> shape = var.recordShape();
    const std::size_t n = std::size_t(var.valuesPerRecord());
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    if (rowMajor || shape.size() < 2)
        return order;
    for (std::size_t f = 0; f < n; ++f) {
        std::size_t rest = f, c = 0;
        std::vector<std::size_t> index(shape.size());
        for (std::size_t d = 0; d < shape.size(); ++d) {
            index[d] = rest % std::size_t(shape[d]);
            rest /= std::size_t(shape[d]);
        }
        for (std::size_t d = 0; d < shape.size(); ++d)
            c = c * std::size_t(shape[d]) + index[d];
        order[f] = c;
    }
    return order;
}

// What jcdf prints for one record of a CHAR variable: the strings in file order.
QString charRecordText(const cdf::Variable& var, const uint8_t* rec,
                       const std::vector<std::size_t>& order) {
    QStringList strings;
    for (std::size_t k : order)
        strings << QString::fromLatin1(reinterpret_cast<const char*>(rec + k * var.valueBytes()),
                                       qsizetype(var.valueBytes()));
    return strings.join(QStringLiteral(", "));
}

// The lines jcdf prints for a global attribute: one per entry number, "null" where none.
void compareGlobal(const cdf::Attribute& attr, const QStringList& lines) {
    int maxEntry = -1;
    for (const auto& [num, entry] : attr.rEntries)
        maxEntry = std::max(maxEntry, num);
    ASSERT_EQ(lines.size(), maxEntry + 1) << "global attribute " << attr.name.toStdString();
    for (int i = 0; i <= maxEntry; ++i) {
        const cdf::Entry* entry = attr.globalEntry(i);
        if (!entry) {
            EXPECT_EQ(lines[i], QStringLiteral("null"));
            continue;
        }
        EXPECT_TRUE(sameEntry(*entry, lines[i]))
            << attr.name.toStdString() << " entry " << i << ": jcdf " << lines[i].toStdString()
            << " ours " << entry->text().toStdString();
    }
}

void compareVariable(cdf::CdfFile& file, const cdf::Variable& var, const JcdfVariable& want,
                     bool listsData) {
    const std::string name = var.name.toStdString();
    EXPECT_EQ(var.name, want.name);
    EXPECT_EQ(jcdfTypeName(var.dataType), want.typeName) << name;
    EXPECT_EQ(var.isZ, want.isZ) << name;
    EXPECT_EQ(var.dims, want.dims) << name;
    EXPECT_EQ(var.recordVariance, want.recordVariance) << name;
    EXPECT_EQ(var.dimVarys, want.dimVarys) << name;

    std::vector<std::pair<QString, const cdf::Entry*>> attrs;
    for (const cdf::Attribute& a : file.attributes()) {
        const cdf::Entry* e = var.isZ ? a.zEntry(var.number) : a.rEntry(var.number);
        if (e)
            attrs.push_back({a.name, e});
    }
    ASSERT_EQ(attrs.size(), want.attributes.size()) << name;
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        EXPECT_EQ(attrs[i].first, want.attributes[i].first) << name;
        EXPECT_TRUE(sameEntry(*attrs[i].second, want.attributes[i].second))
            << name << " attribute " << attrs[i].first.toStdString() << ": jcdf "
            << want.attributes[i].second.toStdString() << " ours "
            << attrs[i].second->text().toStdString();
    }
    if (!listsData)
        return;

    const int64_t records =
        var.recordVariance ? var.recordCount() : std::min<int64_t>(1, var.recordCount());
    ASSERT_EQ(int64_t(want.records.size()), records) << name;
    if (records == 0)
        return;
    std::vector<uint8_t> data(std::size_t(records) * var.recordBytes());
    ASSERT_EQ(file.readRecords(var, 0, records, data.data(), data.size()), 100)
        << name << ": " << file.errorString().toStdString();
    const std::vector<std::size_t> order = fileOrder(var, file.rowMajor());
    for (int64_t r = 0; r < records; ++r) {
        const JcdfRecord& rec = want.records[std::size_t(r)];
        const uint8_t* mine = data.data() + std::size_t(r) * var.recordBytes();
        ASSERT_EQ(rec.number, r) << name;
        EXPECT_EQ(rec.isVirtual, file.isVirtualRecord(var, r)) << name << " record " << r;
        EXPECT_EQ(rec.nonVarying, !var.recordVariance) << name;
        if (cdf::isCharType(var.dataType)) {
            ASSERT_EQ(rec.text, charRecordText(var, mine, order)) << name << " record " << r;
            continue;
        }
        const QStringList pieces = splitValues(rec.text);
        ASSERT_EQ(std::size_t(pieces.size()), order.size()) << name << " record " << r;
        for (std::size_t k = 0; k < order.size(); ++k)
            ASSERT_TRUE(sameValue(var.dataType, pieces[int(k)], mine + order[k] * var.valueBytes()))
                << name << " record " << r << " value " << k << ": jcdf "
                << pieces[int(k)].toStdString();
    }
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

    std::vector<const cdf::Attribute*> globals;
    for (const cdf::Attribute& a : file.attributes())
        if (a.global)
            globals.push_back(&a);
    // jcdf refuses to format data whose leap-second table is newer than its own; it then lists
    // the global attributes it reached and stops.
    const bool listsData = !QFileInfo::exists(path + QStringLiteral(".jcdf.err"));
    if (listsData) {
        ASSERT_EQ(globals.size(), listing.globalAttributes.size());
    }
    for (std::size_t i = 0; i < std::min(globals.size(), listing.globalAttributes.size()); ++i) {
        EXPECT_EQ(globals[i]->name, listing.globalAttributes[i].first);
        if (listsData || i + 1 < listing.globalAttributes.size())
            compareGlobal(*globals[i], listing.globalAttributes[i].second);
    }
    if (!listsData)
        return;

    std::vector<const cdf::Variable*> vars;
    for (const cdf::Variable& v : file.rVariables())
        vars.push_back(&v);
    for (const cdf::Variable& v : file.zVariables())
        vars.push_back(&v);
    ASSERT_EQ(vars.size(), listing.variables.size());
    for (std::size_t i = 0; i < vars.size(); ++i)
        compareVariable(file, *vars[i], listing.variables[i], listsData);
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
