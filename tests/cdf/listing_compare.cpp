/*
 * Checks a CdfFile against a JcdfListing with gtest assertions. Global attributes are paired by
 * position. When data are listed, the file's rVariables followed by its zVariables are also paired
 * by position with the listed variables. For each variable, compareVariable checks the header
 * fields, the attribute entries in the file's attribute order, and then every record. For
 * column-major files, fileOrder makes the values be visited in the order jcdf prints them. A
 * failed ASSERT inside a helper returns only from that helper, so later variables are still
 * compared.
 */
#include "cdf/listing_compare.h"

#include "cdf/cdf_types.h"
#include "cdf/cdf_value_check.h"

#include <gtest/gtest.h>

namespace toran::test {

namespace {

// The C-order value index of each value in the order a column-major file stores a record.
std::vector<std::size_t> fileOrder(const cdf::Variable& var, bool rowMajor) {
    // The identity order is returned for row-major files and for records with fewer than two
    // dimensions.
    const std::vector<int> shape = var.recordShape();
    const std::size_t n = std::size_t(var.valuesPerRecord());
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    if (rowMajor || shape.size() < 2)
        return order;
    // With shape {2,3} in a column-major file, file position f is split with the first dimension
    // running fastest. For example, f=1 gives index {1,0} and C-order value 3. The whole order is
    // {0,3,1,4,2,5}.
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
    // Each string is taken at the full value width, with nothing trimmed. Any padding bytes must
    // therefore match what jcdf printed.
    QStringList strings;
    for (std::size_t k : order)
        strings << QString::fromLatin1(reinterpret_cast<const char*>(rec + k * var.valueBytes()),
                                       qsizetype(var.valueBytes()));
    return strings.join(QStringLiteral(", "));
}

// The lines jcdf prints for a global attribute: one per entry number, "null" where none.
void compareGlobal(const cdf::Attribute& attr, const QStringList& lines) {
    // An attribute with no rEntries leaves maxEntry at -1, so zero lines are expected. The listing
    // has one line for each number from 0 to the largest, so every gap must read "null".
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

    // Collects, in the file's attribute order, the attributes that hold an entry for this
    // variable. The z or r entries are searched by the variable's number, and this order must
    // match the order of the listed attributes.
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

    // jcdf lists at most one record, in braces, for a variable without record variance. For
    // example, 5 records become 1, and 0 records stay 0.
    const int64_t records =
        var.recordVariance ? var.recordCount() : std::min<int64_t>(1, var.recordCount());
    ASSERT_EQ(int64_t(want.records.size()), records) << name;
    if (records == 0)
        return;
    std::vector<uint8_t> data(std::size_t(records) * var.recordBytes());
    // A status of 100 means success here and in all the other calls below.
    ASSERT_EQ(file.readRecords(var, 0, records, data.data(), data.size()), 100)
        << name << ": " << file.errorString().toStdString();
    const std::vector<std::size_t> order = fileOrder(var, file.rowMajor());
    for (int64_t r = 0; r < records; ++r) {
        const JcdfRecord& rec = want.records[std::size_t(r)];
        const uint8_t* mine = data.data() + std::size_t(r) * var.recordBytes();
        // Listed records must be numbered 0, 1, 2 and so on without gaps, because they are matched
        // by position.
        ASSERT_EQ(rec.number, r) << name;
        EXPECT_EQ(rec.isVirtual, file.isVirtualRecord(var, r)) << name << " record " << r;
        EXPECT_EQ(rec.nonVarying, !var.recordVariance) << name;
        // CHAR records are compared as whole text, since a string may itself contain ", ".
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

} // namespace

// When jcdf stopped early (withData false), the global counts are not compared. The last global
// attribute it reached may also be cut short, so that one is matched only by name.
void expectMatchesListing(cdf::CdfFile& file, const JcdfListing& listing, bool withData) {
    std::vector<const cdf::Attribute*> globals;
    for (const cdf::Attribute& a : file.attributes())
        if (a.global)
            globals.push_back(&a);
    if (withData) {
        ASSERT_EQ(globals.size(), listing.globalAttributes.size());
    }
    for (std::size_t i = 0; i < std::min(globals.size(), listing.globalAttributes.size()); ++i) {
        EXPECT_EQ(globals[i]->name, listing.globalAttributes[i].first);
        if (withData || i + 1 < listing.globalAttributes.size())
            compareGlobal(*globals[i], listing.globalAttributes[i].second);
    }
    if (!withData)
        return;
    // All rVariables come first, then all zVariables, and this order must match the listing's
    // variable order.
    std::vector<const cdf::Variable*> vars;
    for (const cdf::Variable& v : file.rVariables())
        vars.push_back(&v);
    for (const cdf::Variable& v : file.zVariables())
        vars.push_back(&v);
    ASSERT_EQ(vars.size(), listing.variables.size());
    for (std::size_t i = 0; i < vars.size(); ++i)
        compareVariable(file, *vars[i], listing.variables[i], true);
}

} // namespace toran::test
