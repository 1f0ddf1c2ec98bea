// Runs from a settings file ("-run"): restricted energy integration of both types and restricted
// polar integration, checked against the analytic share of an isotropic Maxwellian; a file
// without restriction or offsets runs unrestricted.

#include "e2e_support.h"

#include "app/cli/command_line.h"
#include "engine/toran_moments.h"

#include <QFile>
#include <QTextStream>
#include <cmath>
#include <gtest/gtest.h>

using synth::Product;

namespace {

constexpr double kTemperatureEv = 500.0;

// Share of an isotropic Maxwellian of temperature T whose energies lie below E: the regularised
// lower incomplete gamma function P(3/2, E/T).
double shareBelow(double energyEv) {
    const double x = energyEv / kTemperatureEv;
    return std::erf(std::sqrt(x)) - 2.0 * std::sqrt(x / synth::kPi) * std::exp(-x);
}
double shareBetween(double low, double high) {
    return shareBelow(high) - shareBelow(low);
}

// Both edges of HEEA's sweep (mode 3: every second level, edges at the odd levels between).
double levelEdge(int oddLevel) {
    return synth::levelEnergy(oddLevel);
}

struct SettingsCase {
    const char* name;
    QString restrictions; // the settings file's restriction elements
    double expectedShare; // of the density
};

class SettingsFileRun : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFileRun, IntegratesTheRestrictedShareOfTheDistribution) {
    const SettingsCase& p = GetParam();
    synth::SynthConfig c = e2e::baseConfig(2, {Product::Heea3d});
    c.plasma.potential = 0.0;
    c.plasma.photoDensity = 0.0;
    c.plasma.core.velocity = {0.0, 0.0, 0.0};
    c.plasma.core.tPara = c.plasma.core.tPerp = kTemperatureEv;
    const e2e::Generated g = e2e::generate(QString::fromLatin1(p.name), c);

    const QString settings = g.dir + QStringLiteral("/settings.xml");
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream xml(&file);
    xml << "<!DOCTYPE TORANmomentsCaaML>\n<toranmoments>\n <version>0.7.4.6</version>\n"
        << " <files toran1=\"" << g.files.heea3d
        << "\" toran2=\"\" potential=\"\" auxGSE=\"\" fgmB=\"\"/>\n"
        << " <setup sensor=\"HEEA\" coord=\"Sensor\"/>\n"
        << " <output out_dir=\"" << g.dir << "\" mom_filename=\"restricted.cef\"/>\n"
        << " <includes n=\"1\" v=\"1\" t=\"1\"/>\n"
        << p.restrictions << "</toranmoments>\n";
    file.close();

    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const QByteArray settingsArg = settings.toLocal8Bit();
    const char* argv[] = {"toranmoments", "-run", settingsArg.constData()};
    const RunFunction runner = [](const RunRequest& r, int* records) {
        ToranMoments moments;
        return moments.run(r, records);
    };
    ASSERT_EQ(runCommandLine(3, argv, out, err, runner), 0) << errText.toStdString();

    const std::vector<e2e::Row> rows = e2e::readMoments(g.dir + QStringLiteral("/restricted.cef"));
    ASSERT_EQ(static_cast<int>(rows.size()), c.spins);
    const double expected = c.plasma.core.density * p.expectedShare;
    for (const e2e::Row& row : rows)
        EXPECT_LT(e2e::relative(row.one("Data_Density"), expected), 0.01)
            << row.one("Data_Density") << " vs " << expected;
}

// HEEA's bins (levels 94 down to 36 by 2) span the edges at levels 95 and 35.
const double kWholeRange = shareBetween(levelEdge(35), levelEdge(95));
// Polar bins 2..6 of 12: 30 to 105 degrees from the spin axis.
const double kPolarShare =
    (std::cos(30.0 * synth::kDegToRad) - std::cos(105.0 * synth::kDegToRad)) / 2.0;

INSTANTIATE_TEST_SUITE_P(
    Runs, SettingsFileRun,
    ::testing::Values(
        // NORMAL keeps whole bins inside the limits: from the edge at level 61 to that at 79.
        SettingsCase{"energy_normal",
                     QStringLiteral(" <res_int_en state=\"1\" scp_type=\"0\" type=\"0\" low=\"%1\" "
                                    "high=\"%2\"/>\n")
                         .arg(synth::levelEnergy(60), 0, 'g', 10)
                         .arg(synth::levelEnergy(80), 0, 'g', 10),
                     shareBetween(levelEdge(61), levelEdge(79))},
        // INTERPOLATED meets the limits exactly, here in the middle of bins.
        SettingsCase{"energy_interpolated",
                     QStringLiteral(" <res_int_en state=\"1\" scp_type=\"0\" type=\"1\" low=\"%1\" "
                                    "high=\"%2\"/>\n")
                         .arg(synth::levelEnergy(60), 0, 'g', 10)
                         .arg(synth::levelEnergy(80), 0, 'g', 10),
                     shareBetween(synth::levelEnergy(60), synth::levelEnergy(80))},
        SettingsCase{"polar",
                     QStringLiteral(" <res_int_pl state=\"1\" low=\"2.9\" high=\"7.2\"/>\n"),
                     kWholeRange* kPolarShare},
        // No restriction and no offsets in the file: the whole distribution, nothing shifted.
        SettingsCase{"nothing_restricted", QString(), kWholeRange}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
