// The rules behind the run-describing header blocks: dataset title and field-name prefix, the
// potential-correction entries and the restricted-integration blocks.

#include "vocabulary/vocabulary.h"
#include "written_file.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using toran::test::writeMomentsFile;

namespace {

// This is the exact four-line block the writer is expected to produce, with one space between
// "ENTRY =" and the quoted value.
QString quotedBlock(const char* name, const char* value) {
    return QStringLiteral("START_META = %1\n   ENTRY = \"%2\"\nEND_META = %1\n!\n")
        .arg(QLatin1String(name), QLatin1String(value));
}

// This is the same block with two spaces after "ENTRY =", the form used for values with units or
// bin numbers.
QString wideBlock(const char* name, const char* value) {
    return QStringLiteral("START_META = %1\n   ENTRY =  \"%2\"\nEND_META = %1\n!\n")
        .arg(QLatin1String(name), QLatin1String(value));
}

// id1 and id2 are the two dataset identifiers. title is the expected DATASET_TITLE entry, and
// prefix is the expected fieldNameComp().
struct TitleCase {
    const char* id1;
    const char* id2;
    int combination;
    const char* title;
    const char* prefix;
};

TEST(MomentsHeaderRules, DatasetTitleAndFieldNamePrefix) {
    const TitleCase cases[] = {
        {"C1_CP_TRN_3DXPL", "", kCombLEEA, "C1 TORAN LEEA [3DXPL] Moments", "LEEA [3DXPL]"},
        // Only the second file: the spacecraft comes from it.
        {"", "C4_CP_TRN_3DXPH", kCombHEEA, "C4 TORAN HEEA [3DXPH] Moments", "HEEA [3DXPH]"},
        // Two files: the first file's product first, the spacecraft from the first file.
        {"C3_CP_TRN_3DXPH", "C2_CP_TRN_3DXPL", kCombL1L2B, "C3 TORAN L1L2B [3DXPH + 3DXPL] Moments",
         "L1L2B [3DXPH + 3DXPL]"},
        // No product part in an identifier of fewer than four parts.
        {"C1_CP_TRN", "", kCombLEEA, "C1 TORAN LEEA [] Moments", "LEEA []"},
        // A code without text (the file's own, or the overlap combination).
        {"C1_CP_TRN_3DXPL", "", kCombOverlap2Sec, "C1 TORAN  [3DXPL] Moments", " [3DXPL]"},
        {"", "", kCombLEEA, "TORAN LEEA [] Moments", "LEEA []"},
        // Pitch-angle products replace title and prefix, whatever else is given.
        {"C2_CP_TRN_PITCH_FULL", "", kCombOverlap2Sec, "TORAN 2-sec Moments (from PITCH_FULL)",
         "2-sec Moments (from PITCH_FULL)"},
        {"C2_CP_TRN_PITCH_3D", "C2_CP_TRN_3DXPL", kCombTL1L2B,
         "TORAN 2-sec Moments (from PITCH_3D)", "2-sec Moments (from PITCH_3D)"},
        // The product names are matched with their letter case.
        {"C2_CP_TRN_pitch_3d", "", kCombOverlap2Sec, "C2 TORAN  [pitch] Moments", " [pitch]"},
    };
    // Each case writes a file of its own, so the text holds only that case's title block.
    for (const TitleCase& c : cases) {
        QString prefix;
        const QString text = writeMomentsFile(kCoordGSE, [&](WriteCef& w) {
            EXPECT_EQ(
                w.writeMetaMomentsSetup(QLatin1String(c.id1), QLatin1String(c.id2), c.combination),
                100);
            // The prefix is read right after the setup call, while the writer that holds it is
            // still alive.
            prefix = w.fieldNameComp();
        });
        // The setup call is expected to write the DATASET_TITLE block and nothing else.
        EXPECT_EQ(text, quotedBlock("DATASET_TITLE", c.title)) << c.id1 << " / " << c.id2;
        EXPECT_EQ(prefix, QLatin1String(c.prefix)) << c.id1 << " / " << c.id2;
    }
}

// The prefix is taken at each write. Before any setup call it is empty, which gives ": Ne"; after
// the setup it gives "LEEA [3DXPL]: Ne".
TEST(MomentsHeaderRules, ComputedFieldNameUsesThePrefixOnceSet) {
    const QString text = writeMomentsFile(kCoordGSE, [](WriteCef& w) {
        w.writeDensityMeta();
        w.writeMetaMomentsSetup(QStringLiteral("C1_CP_TRN_3DXPL"), QString(), kCombLEEA);
        w.writeDensityMeta();
    });
    // Only the FIELDNAM lines are kept, in the order they were written.
    const QStringList fieldNames = text.split(u'\n').filter(QStringLiteral("FIELDNAM"));
    EXPECT_EQ(fieldNames, QStringList({QStringLiteral("   FIELDNAM = \": Ne\""),
                                       QStringLiteral("   FIELDNAM = \"LEEA [3DXPL]: Ne\"")}));
}

TEST(MomentsHeaderRules, PotentialCorrectionOffAndOn) {
    EXPECT_EQ(writeMomentsFile(kCoordGSE,
                               [](WriteCef& w) {
                                   // With correction off, only the OFF block is written, whatever
                                   // the offsets and units are.
                                   EXPECT_EQ(w.writeMetaSetupPotential(1.5, 2.0, 1, false), 100);
                               }),
              quotedBlock("SC_POTENTIAL_CORRECTION", "OFF"));

    struct UnitCase {
        int units;
        const char* cutoff;
    };
    for (const UnitCase& c :
         {UnitCase{0, "0.5 bins"}, UnitCase{1, "0.5 eV"}, UnitCase{-3, "0.5 eV"}}) {
        const QString text = writeMomentsFile(kCoordGSE, [&c](WriteCef& w) {
            // 1.25e6 passes through the general form and is written as "1.25e+06".
            w.writeMetaSetupPotential(1.25e6, 0.5, c.units, true);
        });
        EXPECT_EQ(text, quotedBlock("SC_POTENTIAL_CORRECTION", "ON") +
                            wideBlock("SC_POTENTIAL_OFFSET", "1.25e+06 eV") +
                            quotedBlock("SC_POTENTIAL_LOW_ENERGY_CUTOFF_OFFSET", c.cutoff))
            << c.units;
    }
}

TEST(MomentsHeaderRules, RestrictedEnergyIntegrationBlocks) {
    const QString on = writeMomentsFile(
        kCoordGSE, [](WriteCef& w) { w.writeMetaSetupRestrInt(1, 0, 1, 1e-6, 35.5, 7, 0, 0); });
    EXPECT_EQ(on, quotedBlock("RESTR_ENERGY_INT", "ON") +
                      quotedBlock("RESTR_ENERGY_EN_SCP", "POTENTIAL_CORRECTED") +
                      quotedBlock("RESTR_ENERGY_TYPE", "NORMAL") +
                      wideBlock("RESTR_ENERGY_LOW", "1e-06 eV") +
                      wideBlock("RESTR_ENERGY_HIGH", "35.5 eV"));

    // Status 2 writes no energy block at all; polar status 0 writes its OFF block.
    const QString skipped = writeMomentsFile(
        kCoordGSE, [](WriteCef& w) { w.writeMetaSetupRestrInt(2, 1, 1, 10, 20, 0, 3, 8); });
    // Of this call's output, only the polar OFF block remains.
    EXPECT_EQ(skipped, quotedBlock("RESTR_POLAR_INT", "OFF"));
}

TEST(MomentsHeaderRules, PolarLimitsAreTruncatedBinNumbers) {
    const QString text = writeMomentsFile(
        kCoordGSE, [](WriteCef& w) { w.writeMetaSetupRestrInt(0, 0, 0, 0, 0, 1, 3.9, -8.2); });
    EXPECT_EQ(text, quotedBlock("RESTR_ENERGY_INT", "OFF") + quotedBlock("RESTR_POLAR_INT", "ON") +
                        wideBlock("RESTR_POLAR_LOW", "3 (bin number)") +
                        wideBlock("RESTR_POLAR_HIGH", "-8 (bin number)"));
}

// The magnetic field keeps its GSE texts in every coordinate system; the other vectors follow
// the run's.
TEST(MomentsHeaderRules, OnlyTheMagneticFieldIgnoresTheRunCoordinateSystem) {
    // GSE is left out of this list, since in GSE the two kinds of vector would not differ.
    for (int system : {kCoordSensor, kCoordSpacecraft, kCoordBFA, kCoordISR2}) {
        char cs[kCoordinateTextSize], frame[kCoordinateTextSize], label[kCoordinateTextSize];
        // The three buffers give the COORDINATE_SYSTEM value, the FRAME value and the CATDESC
        // label, as the expectations below use them.
        coordinateSystemToStr(system, cs, frame, label);
        const QString text = writeMomentsFile(system, [](WriteCef& w) {
            w.writeCurrentMeta();
            w.writeMagFieldMeta();
        });
        // The regular expression keeps the lines in file order: the current's three lines first,
        // then the magnetic field's.
        const QStringList coordinateLines = text.split(u'\n').filter(
            QRegularExpression(QStringLiteral("COORDINATE_SYSTEM|FRAME|CATDESC")));
        EXPECT_EQ(
            coordinateLines,
            QStringList({QStringLiteral("   CATDESC = \"%1 Electron Current\"").arg(label),
                         QStringLiteral("   COORDINATE_SYSTEM = \"%1\"").arg(cs),
                         QStringLiteral("   FRAME = \"%1\"").arg(frame),
                         QStringLiteral("   CATDESC = \"GSE Magnetic Field Vector\""),
                         QStringLiteral("   COORDINATE_SYSTEM = \"GSE>Geocentric Solar Ecliptic\""),
                         QStringLiteral("   FRAME = \"vector>gse_xyz\"")}))
            << system;
    }
}

} // namespace
