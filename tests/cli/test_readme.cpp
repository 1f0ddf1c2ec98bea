// The README's settings-file example and its list of moment names are kept true by these tests.

#include "cli_harness.h"
#include "support/test_paths.h"

#include "app/cli/moment_catalogue.h"
#include "app/cli/toranmoments_parser.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace toran::test;

namespace {

// An unreadable README gives an empty string, so the tests below then fail at their first
// assertion instead of crashing.
QString readme() {
    QFile file(QStringLiteral(TORAN_SOURCE_DIR "/README.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(Readme, SettingsExampleIsAValidSettingsFile) {
    const QString text = readme();
    // The example is the first fenced block tagged xml; 7 is the length of the opening fence
    // "```xml\n", so the example starts just after it and ends before the next fence.
    const qsizetype begin = text.indexOf(QLatin1String("```xml\n"));
    ASSERT_GE(begin, 0) << "no settings example in the README";
    const qsizetype end = text.indexOf(QLatin1String("```"), begin + 7);
    ASSERT_GT(end, begin);
    const QByteArray example = text.mid(begin + 7, end - begin - 7).toUtf8();

    ToranmomentsParser parser;
    EXPECT_TRUE(parser.parse(example)) << parser.errorString().toStdString();

    const QString path =
        writeTextFile(scratchDir(QStringLiteral("readme")), QStringLiteral("example.xml"), example);
    // Parsing alone is not enough: the same example must also run through the command line with
    // exit code 0 and nothing on standard error.
    const CliOutcome run = runCli({QStringLiteral("-run"), path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const RunRequest& r = run.request;
    // What the README says the example does.
    EXPECT_TRUE(r.useToran1 && r.useToran2 && r.usePotential && r.useAuxGSE && r.useMagField);
    EXPECT_EQ(r.sensorCombination, kCombTL1L2B);
    EXPECT_EQ(r.coordinateSystem, kCoordGSE);
    EXPECT_DOUBLE_EQ(r.potentialOffset1, 1.5);
    EXPECT_EQ(r.fileName, QStringLiteral("out/moments_20010201.cef"));
    EXPECT_TRUE(r.WML.n && r.WML.v && r.WML.t && r.WML.p && r.WML.b && r.WML.scp);
    EXPECT_FALSE(r.WML.q || r.WML.h || r.WML.j);
    EXPECT_TRUE(r.filterQuality && r.filterDataStream);
    EXPECT_FALSE(r.filterEFW || r.filterWHI || r.filterStats);
    EXPECT_EQ(r.energyRestrictStatus, 1);
    EXPECT_EQ(r.energyRestrictType, 1);
    EXPECT_DOUBLE_EQ(r.energyRestrictLow, 10.0);
    EXPECT_DOUBLE_EQ(r.energyRestrictHigh, 20000.0);
    EXPECT_EQ(r.polarRestrictStatus, 0);
}

// The option table's list of moment names is the catalogue, no more and no less.
TEST(Readme, MomentNamesAreTheCatalogue) {
    // The pattern finds the table row for `--moments LIST` and captures the first backquoted run
    // of lowercase letters and spaces after it, which holds the names separated by single spaces.
    const QRegularExpressionMatch row =
        QRegularExpression(QStringLiteral("\\| `--moments LIST` \\| [^`]*`([a-z ]+)`"))
            .match(readme());
    ASSERT_TRUE(row.hasMatch());
    QStringList listed = row.captured(1).split(QLatin1Char(' '));
    QStringList catalogue;
    for (const MomentEntry& moment : kMomentCatalogue)
        catalogue << QLatin1String(moment.name);
    // Both lists are sorted so the README's order does not matter, while a duplicate, missing or
    // extra name still makes them differ.
    listed.sort();
    catalogue.sort();
    EXPECT_EQ(listed, catalogue);
}
