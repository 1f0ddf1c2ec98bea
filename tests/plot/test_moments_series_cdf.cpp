// The moments plot takes the CDF moments file as it takes the CEF one: a run written both ways
// loads as the same series (title, times, panels, names, units, legends, values and gaps).

#include "engine/toran_moments.h"
#include "plot/moment_series.h"
#include "support/test_paths.h"
#include "tools/synth/synth_config.h"
#include "tools/synth/synth_run.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MomentSeriesCdf, LoadsAsTheCefFileOfTheSameRun) {
    synth::SynthConfig c;
    c.spins = 8;
    c.products = {synth::Product::Heea3d, synth::Product::Leea3d, synth::Product::Potential,
                  synth::Product::Aux};
    const QString dir = toran::test::scratchDir(QStringLiteral("series-cdf"));
    synth::SynthOutputs files;
    QString error;
    ASSERT_EQ(synth::writeProducts(c, dir, &files, &error), 100) << error.toStdString();

    RunRequest r;
    r.useToran1 = r.useToran2 = r.usePotential = r.useAuxGSE = true;
    r.fileToran1 = files.heea3d;
    r.fileToran2 = files.leea3d;
    r.filePotential = files.potential;
    r.fileAuxGSE = files.aux;
    r.coordinateSystem = kCoordGSE;
    // No field file: the field and the parallel and perpendicular parts are gaps.
    r.WML.n = r.WML.v = r.WML.tpara = r.WML.tperp = r.WML.b = r.WML.scp = r.WML.j = true;
    r.guiOnOff = true;
    const QString cefPath = dir + QStringLiteral("/moments.cef");
    const QString cdfPath = dir + QStringLiteral("/moments.cdf");
    for (const auto& [path, format] :
         {std::pair{cefPath, MomentsFormat::Cef}, std::pair{cdfPath, MomentsFormat::Cdf}}) {
        r.fileName = path;
        r.format = format;
        ToranMoments run;
        int records = 0;
        ASSERT_EQ(run.run(r, &records), 100) << run.errorMessage(-16).toStdString();
    }

    sPML selection;
    selection.n = selection.v = selection.tpara = selection.tperp = true;
    selection.b = selection.scp = selection.j = true;
    MomentSeries cef, cdf;
    ASSERT_EQ(loadMomentSeries(cefPath, selection, &cef), 100);
    ASSERT_EQ(loadMomentSeries(cdfPath, selection, &cdf), 100);
    // The CEF reader keeps a blank after the title's text; the title drawn is the same.
    EXPECT_EQ(cdf.title.toStdString(), cef.title.trimmed().toStdString());
    EXPECT_EQ(cdf.firstDay, cef.firstDay);
    ASSERT_EQ(cdf.times.size(), std::size_t(c.spins));
    EXPECT_EQ(cdf.times, cef.times);
    ASSERT_EQ(cdf.panels.size(), cef.panels.size());
    bool sawGap = false;
    for (std::size_t p = 0; p < cef.panels.size(); ++p) {
        const MomentPanel& a = cef.panels[p];
        const MomentPanel& b = cdf.panels[p];
        SCOPED_TRACE(a.label().toStdString());
        EXPECT_EQ(b.label().toStdString(), a.label().toStdString());
        ASSERT_EQ(b.curves.size(), a.curves.size());
        for (std::size_t k = 0; k < a.curves.size(); ++k) {
            EXPECT_EQ(b.curves[k].legend.toStdString(), a.curves[k].legend.toStdString());
            ASSERT_EQ(b.curves[k].values.size(), a.curves[k].values.size());
            for (std::size_t i = 0; i < a.curves[k].values.size(); ++i) {
                const double x = a.curves[k].values[i];
                const double y = b.curves[k].values[i];
                sawGap = sawGap || x == kMomentGap;
                if (x == kMomentGap || y == kMomentGap) {
                    EXPECT_EQ(y, x) << "record " << i;
                    continue;
                }
                // The CEF file holds 6 significant digits, the CDF single precision.
                EXPECT_NEAR(y, x, 6e-6 * std::fabs(x)) << "record " << i;
            }
        }
    }
    EXPECT_TRUE(sawGap); // the field panel
}

} // namespace
