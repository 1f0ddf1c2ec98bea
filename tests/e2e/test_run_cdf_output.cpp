// The moments file written as CDF: the same run written both ways gives the same numbers in
// every variable and record (fills as fills), the independent jcdf reader lists what our reader
// reads, every variable carries the ISTP attributes its kind needs with pointers that name
// existing variables, and a failed run leaves no CDF behind.

#include "e2e_support.h"

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_file.h"
#include "cdf/cdf_types.h"
#include "cdf/jcdf_listing.h"
#include "cdf/listing_compare.h"
#include "engine/toran_moments.h"
#include "input/read_file.h"
#include "support/test_paths.h"
#include "tools/inspect/inspect_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using e2e::Generated;
using synth::Product;

namespace {

// Every record of a moments file: its time text and the values of each numeric, record-varying
// variable by name.
struct Table {
    std::vector<QString> times;
    std::vector<std::map<QString, std::vector<double>>> rows;
};

Table readTable(const QString& path) {
    Table t;
    ReadFile file;
    if (file.open(path) != 100 || file.readHeader() != 100)
        return t;
    int timeVariable = file.getVariableNumber(QStringLiteral("time_tags"));
    if (timeVariable < 0)
        timeVariable = file.getVariableNumber(QStringLiteral("Epoch"));
    while (file.readRecord(true) == 100) {
        QString time;
        file.getDataEpoch(timeVariable, &time);
        t.times.push_back(time);
        std::map<QString, std::vector<double>>& row = t.rows.emplace_back();
        for (int i = 0; i < file.getNumVariables(); ++i) {
            if (i == timeVariable || file.getVariableType(i) == 0)
                continue; // times and texts (the CDF's component labels)
            std::vector<double> values(std::size_t(std::max(1, file.getValueCount(i))));
            if (file.getDataValue(i, values.data()) == 100)
                row[file.getVariableName(i)] = values;
        }
    }
    return t;
}

const cdf::Variable* findVariable(const cdf::CdfFile& f, const QString& name) {
    for (const cdf::Variable& v : f.zVariables())
        if (v.name == name)
            return &v;
    return nullptr;
}

bool isFill(double v) {
    return std::fabs(v) >= 3e38;
}

// The CEF file prints 6 significant digits; the CDF holds single precision.
void expectSameValue(double cef, double cdf, const QString& where) {
    if (isFill(cef) || isFill(cdf)) {
        EXPECT_TRUE(isFill(cef) && isFill(cdf))
            << where.toStdString() << ": " << cef << " / " << cdf;
        return;
    }
    EXPECT_NEAR(cdf, cef, 6e-6 * std::fabs(cef) + 1e-30) << where.toStdString();
}

struct FormatCase {
    const char* name;
    std::vector<Product> products;
    int coordinateSystem;
    bool expectFills; // some moments cannot be computed and must be fills
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

struct Written {
    Generated g;
    QString cef, cdf;
};

// One run of the case, written once as CEF and once as CDF.
Written runBothWays(const FormatCase& c) {
    Written w;
    synth::SynthConfig config = e2e::baseConfig(6, c.products);
    w.g = e2e::generate(QStringLiteral("cdf_output_") + QLatin1String(c.name), config);
    RunRequest r = e2e::request(w.g, w.g.files.heea3d, w.g.files.leea3d);
    if (!w.g.files.potential.isEmpty())
        e2e::addPotential(&r, w.g.files.potential);
    if (!w.g.files.field.isEmpty())
        e2e::addField(&r, w.g.files.field);
    if (!w.g.files.aux.isEmpty())
        e2e::addAux(&r, w.g.files.aux);
    r.coordinateSystem = c.coordinateSystem;
    w.cef = w.g.dir + QStringLiteral("/moments.cef");
    w.cdf = w.g.dir + QStringLiteral("/moments.cdf");
    r.fileName = w.cef;
    const e2e::Outcome cef = e2e::run(r);
    EXPECT_EQ(cef.status, 100);
    r.fileName = w.cdf;
    r.format = MomentsFormat::Cdf;
    const e2e::Outcome cdf = e2e::run(r);
    EXPECT_EQ(cdf.status, 100);
    EXPECT_EQ(cdf.records, cef.records);
    return w;
}

class CdfOutputCase : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CdfOutputCase, WrittenBothWaysGivesTheSameNumbers) {
    const FormatCase& c = GetParam();
    const Written w = runBothWays(c);
    const Table cef = readTable(w.cef);
    const Table cdf = readTable(w.cdf);
    ASSERT_FALSE(cef.rows.empty());
    ASSERT_EQ(cdf.rows.size(), cef.rows.size());
    bool sawFill = false;
    for (std::size_t r = 0; r < cef.rows.size(); ++r) {
        EXPECT_EQ(cdf.times[r], cef.times[r]) << "record " << r;
        // The same variables, the time's half-widths and the mode and status words included.
        std::set<QString> cefNames, cdfNames;
        for (const auto& [name, values] : cef.rows[r])
            cefNames.insert(name);
        for (const auto& [name, values] : cdf.rows[r])
            cdfNames.insert(name);
        EXPECT_EQ(cdfNames, cefNames) << "record " << r;
        for (const auto& [name, values] : cef.rows[r]) {
            const auto found = cdf.rows[r].find(name);
            if (found == cdf.rows[r].end())
                continue;
            ASSERT_EQ(found->second.size(), values.size()) << name.toStdString();
            for (std::size_t k = 0; k < values.size(); ++k) {
                sawFill = sawFill || isFill(values[k]);
                expectSameValue(values[k], found->second[k],
                                QStringLiteral("record %1 %2[%3]").arg(r).arg(name).arg(k));
            }
        }
    }
    EXPECT_EQ(sawFill, c.expectFills);

    // The plots' loader and the inspect command take the CDF as the moments file.
    ReadFile file;
    ASSERT_EQ(file.open(w.cdf), 100);
    ASSERT_EQ(file.readHeader(), 100);
    EXPECT_TRUE(file.getDATASET_TITLE().contains(QLatin1String("TORAN")));
    QString listing, errors;
    QTextStream out(&listing), err(&errors);
    EXPECT_EQ(runInspect({w.cdf, QStringLiteral("--count")}, out, err), 0) << errors.toStdString();
    out.flush();
    EXPECT_TRUE(listing.contains(QString::number(cef.rows.size()))) << listing.toStdString();
}

const FormatCase kFormatCases[] = {
    // Potential, field and attitude: every moment computed, in GSE.
    {"all_inputs_gse",
     {Product::Heea3d, Product::Leea3d, Product::Potential, Product::Field, Product::Aux},
     kCoordGSE,
     false},
    // No field: the field and its parallel and perpendicular parts are fills.
    {"no_field_sensor_frame", {Product::Heea3d, Product::Leea3d}, kCoordSensor, true},
};

INSTANTIATE_TEST_SUITE_P(Formats, CdfOutputCase, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ISTP attributes each kind of variable needs; pointers must name variables of the file.
TEST(CdfOutput, CarriesTheIstpAttributes) {
    const Written w = runBothWays(kFormatCases[0]);
    cdf::CdfFile f;
    ASSERT_EQ(f.open(w.cdf), 100) << f.errorString().toStdString();
    std::set<QString> names;
    for (const cdf::Variable& v : f.zVariables())
        names.insert(v.name);
    const auto entry = [&f](const cdf::Variable& v, const char* attribute) -> const cdf::Entry* {
        const cdf::Attribute* a = f.findAttribute(QLatin1String(attribute));
        return a != nullptr ? a->zEntry(v.number) : nullptr;
    };
    const QStringList globals = {"Project",    "Source_name",    "Discipline",      "Data_type",
                                 "Descriptor", "Logical_source", "Logical_file_id", "PI_name",
                                 "TEXT",       "Mission_group",  "Instrument_type"};
    for (const QString& g : globals) {
        const cdf::Attribute* a = f.findAttribute(g);
        EXPECT_TRUE(a != nullptr && a->global && !a->rEntries.empty()) << g.toStdString();
    }
    const cdf::Attribute* logicalId = f.findAttribute(QStringLiteral("Logical_file_id"));
    ASSERT_NE(logicalId, nullptr);
    EXPECT_EQ(logicalId->rEntries.begin()->second.text(), QStringLiteral("moments"));
    // The run's settings: its inputs among them.
    const cdf::Attribute* inputs = f.findAttribute(QStringLiteral("Input_files"));
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(inputs->rEntries.size(), 5u);
    for (const char* setting :
         {"Sensor_combination", "Coordinate_system", "SC_potential_correction",
          "Restricted_energy_integration", "Restricted_polar_integration", "Record_filters"})
        EXPECT_NE(f.findAttribute(QLatin1String(setting)), nullptr) << setting;

    const std::map<QString, QStringList> needs = {
        {"data",
         {"FIELDNAM", "CATDESC", "VAR_TYPE", "UNITS", "FILLVAL", "VALIDMIN", "VALIDMAX", "DEPEND_0",
          "DISPLAY_TYPE", "FORMAT"}},
        {"support_data",
         {"FIELDNAM", "CATDESC", "VAR_TYPE", "UNITS", "FILLVAL", "VALIDMIN", "VALIDMAX"}},
        {"metadata", {"FIELDNAM", "CATDESC", "VAR_TYPE"}}};
    const QStringList pointers = {"DEPEND_0",        "LABL_PTR_1",     "LABL_PTR_2",
                                  "DELTA_MINUS_VAR", "DELTA_PLUS_VAR", "REPRESENTATION_1",
                                  "REPRESENTATION_2"};
    int dataVariables = 0;
    for (const cdf::Variable& v : f.zVariables()) {
        SCOPED_TRACE(v.name.toStdString());
        const cdf::Entry* varType = entry(v, "VAR_TYPE");
        ASSERT_NE(varType, nullptr);
        const QString kind = varType->text();
        ASSERT_TRUE(needs.count(kind)) << kind.toStdString();
        for (const QString& attribute : needs.at(kind))
            EXPECT_NE(entry(v, attribute.toLatin1().constData()), nullptr)
                << attribute.toStdString();
        if (const cdf::Entry* fill = entry(v, "FILLVAL")) {
            EXPECT_EQ(fill->dataType, v.dataType); // ISTP: the variable's own type
        }
        for (const QString& pointer : pointers) {
            if (const cdf::Entry* p = entry(v, pointer.toLatin1().constData())) {
                EXPECT_TRUE(names.count(p->text()))
                    << pointer.toStdString() << " -> " << p->text().toStdString();
            }
        }
        if (kind == QLatin1String("data")) {
            ++dataVariables;
            const bool vector = !v.dims.empty();
            EXPECT_NE(entry(v, vector ? "LABL_PTR_1" : "LABLAXIS"), nullptr);
            if (vector) {
                EXPECT_NE(entry(v, "COORDINATE_SYSTEM"), nullptr);
                // The labels name the frame: GSE for every vector of this run.
                const cdf::Variable* labels = findVariable(f, entry(v, "LABL_PTR_1")->text());
                ASSERT_NE(labels, nullptr);
                std::vector<char> text(labels->recordBytes());
                ASSERT_EQ(f.readRecord(*labels, 0, text.data(), text.size()), 100);
                EXPECT_TRUE(QByteArray(text.data(), qsizetype(text.size())).contains("GSE"));
            }
        }
        if (kind != QLatin1String("metadata") && v.name != QLatin1String("Epoch")) {
            EXPECT_NE(entry(v, "DEPEND_0"), nullptr);
        }
    }
    EXPECT_EQ(dataVariables, 19); // every moment was selected

    const cdf::Variable* epoch = findVariable(f, QStringLiteral("Epoch"));
    ASSERT_NE(epoch, nullptr);
    EXPECT_EQ(epoch->dataType, cdf::kTimeTT2000);
    const cdf::Variable* pressure = findVariable(f, QStringLiteral("Data_Pressure"));
    ASSERT_NE(pressure, nullptr);
    EXPECT_EQ(pressure->dims, (std::vector<int>{3, 3}));
    EXPECT_NE(entry(*pressure, "LABL_PTR_2"), nullptr);
}

// jcdf (Debian's libjcdf-java), an independent reader, lists the file as our reader reads it;
// its times and densities are those of the CEF file.
TEST(CdfOutput, JcdfListsTheSameValues) {
    const QString jar = QStringLiteral("/usr/share/java/jcdf.jar");
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty() || !QFileInfo::exists(jar))
        GTEST_SKIP() << "java or " << jar.toStdString()
                     << " not installed (Debian packages default-jre-headless, libjcdf-java)";
    const Written w = runBothWays(kFormatCases[1]);
    QProcess p;
    p.start(java,
            {QStringLiteral("-cp"), jar, QStringLiteral("uk.ac.bristol.star.cdf.util.CdfList"),
             QStringLiteral("-data"), w.cdf});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString listingPath = w.cdf + QStringLiteral(".jcdf.txt");
    QFile out(listingPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(p.readAllStandardOutput());
    out.close();
    toran::test::JcdfListing listing;
    ASSERT_TRUE(toran::test::readJcdfListing(listingPath, &listing));
    cdf::CdfFile f;
    ASSERT_EQ(f.open(w.cdf), 100);
    toran::test::expectMatchesListing(f, listing, true);

    const Table cef = readTable(w.cef);
    const auto variable = [&listing](const char* name) -> const toran::test::JcdfVariable* {
        for (const auto& v : listing.variables)
            if (v.name == QLatin1String(name))
                return &v;
        return nullptr;
    };
    const toran::test::JcdfVariable* epoch = variable("Epoch");
    const toran::test::JcdfVariable* density = variable("Data_Density");
    ASSERT_NE(epoch, nullptr);
    ASSERT_NE(density, nullptr);
    ASSERT_EQ(epoch->records.size(), cef.times.size());
    ASSERT_EQ(density->records.size(), cef.rows.size());
    for (std::size_t r = 0; r < cef.times.size(); ++r) {
        // jcdf prints TT2000 to the nanosecond, without the zone letter.
        EXPECT_EQ(epoch->records[r].text.left(23) + u'Z', cef.times[r]);
        expectSameValue(cef.rows[r].at(QStringLiteral("Data_Density")).at(0),
                        density->records[r].text.toDouble(), QStringLiteral("density"));
    }
}

// A run that fails after its output was opened, or is stopped, leaves no CDF under the output
// name, and an older file of that name stays as it was.
TEST(CdfOutput, FailedRunLeavesNoCdf) {
    synth::SynthConfig c = e2e::baseConfig(3, {Product::Heea3d, Product::Leea3d});
    c.leeaOffset = 1.0; // no record pairs with the other sensor's: no spin, status -22
    const Generated g = e2e::generate(QStringLiteral("cdf_output_failed"), c);
    RunRequest r = e2e::request(g, g.files.heea3d, g.files.leea3d);
    r.sensorCombination = kCombTH1H2B;
    r.format = MomentsFormat::Cdf;
    const QString fresh = g.dir + QStringLiteral("/fresh.cdf");
    const QString older = g.dir + QStringLiteral("/older.cdf");
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older file");
    }
    for (const QString& target : {fresh, older}) {
        SCOPED_TRACE(target.toStdString());
        r.fileName = target;
        EXPECT_EQ(e2e::run(r).status, -22);
        ToranMoments stopped;
        stopped.requestStop();
        int records = -1;
        EXPECT_EQ(stopped.run(r, &records), kStatusRunStopped);
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("an older file"));
    // No temporary file is left beside the target either.
    const QStringList left = QDir(g.dir).entryList({QStringLiteral("*.cdf*")}, QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("older.cdf")});
}

} // namespace
