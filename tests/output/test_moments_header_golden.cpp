// Whole moments-file headers for three representative runs, compared byte for byte with a
// reference written out by hand (tests/output/golden): one run matches it as it is, the others
// state the lines where their header differs. The writer is driven in the order a run writes its
// header.

#include "header_text.h"
#include "vocabulary/vocabulary.h"
#include "written_file.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using toran::test::HeaderText;

// Holds the arguments of each header-writing call made by writeHeaderOnlyFile. The defaults
// describe a run without potential correction, with both restrictions at status 0, and with no
// moments selected.
struct HeaderRun {
    int coordinateSystem = kCoordGSE;
    QString fileName;
    QString observatory;
    QDateTime generated;
    QString begin, end;
    QString datasetId1, datasetId2;
    int sensorCombination = -1;
    // These become writeMetaFileUsed calls in this order, which is the order their blocks appear
    // in.
    std::vector<std::pair<QString, QString>> inputs; // block name, path
    double offset1 = 0.0, offset2 = 0.0;
    int offset2Units = 1;
    bool usePotential = false;
    int enStatus = 0, enType = 0, enScpType = 0;
    double enLow = 0.0, enHigh = 0.0;
    int plStatus = 0;
    double plLow = 0.0, plHigh = 0.0;
    sWML moments;
};

// A run that ends without a record: its header, the data section's opening and End_of_Data.
QString writeHeaderOnlyFile(const HeaderRun& run) {
    // The calls follow the order in which a run writes its header. Moving one would move its
    // blocks and break the byte-for-byte comparison.
    return toran::test::writeMomentsFile(run.coordinateSystem, [&run](WriteCef& w) {
        w.writeInitial();
        w.writeFileName(run.fileName);
        w.writeMetaStatic();
        w.writeObservatory(run.observatory);
        w.writeExperiment();
        w.writeGenerationDate(run.generated);
        w.writeMetaDatasetVersion();
        w.writeMetaLogicalFileId(run.fileName);
        w.writeMetaVersionNumber(1);
        w.writeMetaFileTimeSpan(run.begin, run.end);
        w.writeMetaMomentsSetup(run.datasetId1, run.datasetId2, run.sensorCombination);
        for (const auto& [name, path] : run.inputs)
            w.writeMetaFileUsed(name, path);
        w.writeMetaSetupPotential(run.offset1, run.offset2, run.offset2Units, run.usePotential);
        w.writeMetaSetupRestrInt(run.enStatus, run.enType, run.enScpType, run.enLow, run.enHigh,
                                 run.plStatus, run.plLow, run.plHigh);
        w.writeTimeTagsMeta();
        w.writeUsefulInfoHeader();
        const sWML& m = run.moments;
        // Each selected moment's meta writer is called once, in the order of this table, which is
        // the order of the Data_ blocks in the golden header.
        const std::pair<bool, int (WriteCef::*)()> writers[] = {
            {m.n, &WriteCef::writeDensityMeta},
            {m.v, &WriteCef::writeVelocityMeta},
            {m.vpara, &WriteCef::writeVelocityParaMeta},
            {m.vperp, &WriteCef::writeVelocityPerpMeta},
            {m.q, &WriteCef::writeEnergyFluxMeta},
            {m.qpara, &WriteCef::writeEnergyFluxParaMeta},
            {m.qperp, &WriteCef::writeEnergyFluxPerpMeta},
            {m.h, &WriteCef::writeHeatFluxMeta},
            {m.hpara, &WriteCef::writeHeatFluxParaMeta},
            {m.hperp, &WriteCef::writeHeatFluxPerpMeta},
            {m.p, &WriteCef::writePressureMeta},
            {m.t, &WriteCef::writeTempMeta},
            {m.tpara, &WriteCef::writeTempParaMeta},
            {m.tperp, &WriteCef::writeTempPerpMeta},
            {m.j, &WriteCef::writeCurrentMeta},
            {m.jpara, &WriteCef::writeCurrentParaMeta},
            {m.jperp, &WriteCef::writeCurrentPerpMeta},
            {m.b, &WriteCef::writeMagFieldMeta},
            {m.scp, &WriteCef::writePotentialMeta},
        };
        for (const auto& [wanted, writer] : writers) {
            if (wanted) {
                // 100 is the success code the writer's methods return throughout these tests.
                EXPECT_EQ((w.*writer)(), 100);
            }
        }
        // The data section is opened and closed at once, so the file ends with End_of_Data and
        // holds no record.
        w.writeMetaStatusVariables();
        w.beginData();
        w.endData();
    });
}

// Compares line by line first, so that a failure names the first differing line.
void expectSameText(const QString& actual, const QString& expected) {
    // A trailing newline leaves an empty last element in both lists, so the two lists still line
    // up.
    const QStringList a = actual.split(u'\n');
    const QStringList e = expected.split(u'\n');
    // Only the first differing line is reported, after which the function returns, so one shifted
    // line does not flood the output.
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i) {
        if (a[i] != e[i]) {
            ADD_FAILURE() << "line " << i + 1 << "\n  actual:   " << a[i].toStdString()
                          << "\n  expected: " << e[i].toStdString();
            return;
        }
    }
    // When one text is the other plus extra lines, the loop finds no difference; the size and
    // whole-text checks catch that case.
    EXPECT_EQ(a.size(), e.size());
    EXPECT_EQ(actual, expected);
}

// The moment variables in another frame than the golden's GSE: every one but the magnetic
// field, which is always given in GSE.
void setMomentsFrame(HeaderText& h, const QString& catdesc, const QString& system,
                     const QString& frame) {
    // The names come from the expected header as it stands, so calling this after
    // keepDataVariables touches only the kept blocks.
    QStringList moments = h.dataVariables();
    moments.removeAll(QStringLiteral("Data_MagField"));
    // The trailing space limits the change to the frame word that opens a CATDESC value.
    h.replaceIn(moments, QStringLiteral("CATDESC = \"GSE "),
                QStringLiteral("CATDESC = \"%1 ").arg(catdesc));
    h.replaceIn(moments, QStringLiteral("COORDINATE_SYSTEM = \"GSE>Geocentric Solar Ecliptic\""),
                QStringLiteral("COORDINATE_SYSTEM = \"%1\"").arg(system));
    h.replaceIn(moments, QStringLiteral("FRAME = \"vector>gse_xyz\""),
                QStringLiteral("FRAME = \"vector>%1\"").arg(frame));
}

// setEntry adds "   ENTRY = " in front, so a quoted value ends up one space after '='. The
// two-space entries pass a leading space of their own.
QString quoted(const char* text) {
    return QStringLiteral("\"%1\"").arg(QLatin1String(text));
}

// This run must produce the golden header unchanged, so the other tests can state their headers as
// edits of it.
TEST(MomentsHeaderGolden, OneLeeaFileInGseWithEveryMoment) {
    HeaderRun run;
    run.coordinateSystem = kCoordGSE;
    run.fileName = QStringLiteral("C1_TORAN_MOMENTS.cef");
    run.observatory = QStringLiteral("Cluster-1");
    run.generated = QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9, 999), QTimeZone::utc());
    run.begin = QStringLiteral("2001-03-01T12:00:00.000Z");
    run.end = QStringLiteral("2001-03-01T13:00:00.000Z");
    run.datasetId1 = QStringLiteral("C1_CP_TRN_3DXPL");
    run.sensorCombination = kCombLEEA;
    run.inputs = {{QStringLiteral("INPUT_FILE_TORAN_1"),
                   QStringLiteral("/data/caa/C1_CP_TRN_3DXPL__20010301.cef")}};
    sWML& m = run.moments;
    // The chained assignment sets all nineteen moment flags to true.
    m.n = m.v = m.vpara = m.vperp = m.q = m.qpara = m.qperp = m.h = m.hpara = m.hperp = m.p = m.t =
        m.tpara = m.tperp = m.j = m.jpara = m.jperp = m.b = m.scp = true;

    expectSameText(writeHeaderOnlyFile(run), HeaderText::golden().text());
}

TEST(MomentsHeaderGolden, TwoSensorsInGsmWithPotentialAndRestrictedIntegration) {
    HeaderRun run;
    run.coordinateSystem = kCoordGSM;
    run.fileName = QStringLiteral("/out/C2_gsm.cef");
    run.observatory = QStringLiteral("Cluster-2");
    run.generated = QDateTime(QDate(2009, 11, 30), QTime(23, 59, 58), QTimeZone::utc());
    run.begin = QStringLiteral("2002-02-10T00:00:00.000Z");
    run.end = QStringLiteral("2002-02-11T00:00:00.000Z");
    run.datasetId1 = QStringLiteral("C2_CP_TRN_3DXPL");
    run.datasetId2 = QStringLiteral("C2_CP_TRN_3DXPH");
    run.sensorCombination = kCombTL1H1B;
    run.inputs = {
        {QStringLiteral("INPUT_FILE_TORAN_1"), QStringLiteral("/d/C2_CP_TRN_3DXPL__20020210.cef")},
        {QStringLiteral("INPUT_FILE_TORAN_2"), QStringLiteral("/d/C2_CP_TRN_3DXPH__20020210.cef")},
        {QStringLiteral("INPUT_FILE_POTENTIAL"), QStringLiteral("C2_CP_EFW_L3_P__20020210.cef")},
        {QStringLiteral("INPUT_FILE_AUX_GSE"), QStringLiteral("aux/CL_SP_AUX__20020210.cef")},
        {QStringLiteral("INPUT_FILE_MAG_FIELD"),
         QStringLiteral("/d/x/C2_CP_FGM_SPIN__20020210.cef")},
    };
    run.usePotential = true;
    run.offset1 = 1.5;
    run.offset2 = 2.0;
    run.offset2Units = 0;
    run.enStatus = 1;
    run.enType = 1;
    run.enScpType = 0;
    run.enLow = 10.0;
    run.enHigh = 2.5e4;
    run.plStatus = 1;
    run.plLow = 3.9;
    run.plHigh = 8.2;
    sWML& m = run.moments;
    m.v = m.q = m.h = m.p = m.jperp = m.b = true;

    // The edits follow the header from top to bottom, each one stating a line where this run
    // differs from the golden run.
    HeaderText expected = HeaderText::golden();
    expected.replace(QStringLiteral("FILE_NAME = \"C1_TORAN_MOMENTS.cef\""),
                     QStringLiteral("FILE_NAME = \"/out/C2_gsm.cef\""));
    expected.setEntry(QStringLiteral("OBSERVATORY"), quoted("Cluster-2"));
    expected.setEntry(QStringLiteral("GENERATION_DATE"),
                      QStringLiteral("2009-11-30T23:59:58.000Z"));
    // The logical file identifier keeps the folder of the file name but drops its ".cef"
    // extension.
    expected.setEntry(QStringLiteral("LOGICAL_FILE_ID"), quoted("/out/C2_gsm"));
    expected.setEntry(QStringLiteral("FILE_TIME_SPAN"),
                      QStringLiteral("2002-02-10T00:00:00.000Z/2002-02-11T00:00:00.000Z"));
    // The title takes the spacecraft from the first identifier, then the combination text, then
    // the two products in brackets.
    expected.setEntry(QStringLiteral("DATASET_TITLE"),
                      quoted("C2 TORAN TL1H1B [3DXPL + 3DXPH] Moments"));
    // Input files are named without their folders.
    expected.setEntry(QStringLiteral("INPUT_FILE_TORAN_1"),
                      quoted("C2_CP_TRN_3DXPL__20020210.cef"));
    // The golden run had only INPUT_FILE_TORAN_1, so the four other inputs are added after it in
    // the order the run passed them.
    expected.insertMetaAfter(
        QStringLiteral("INPUT_FILE_TORAN_1"),
        {{QStringLiteral("INPUT_FILE_TORAN_2"), quoted("C2_CP_TRN_3DXPH__20020210.cef")},
         {QStringLiteral("INPUT_FILE_POTENTIAL"), quoted("C2_CP_EFW_L3_P__20020210.cef")},
         {QStringLiteral("INPUT_FILE_AUX_GSE"), quoted("CL_SP_AUX__20020210.cef")},
         {QStringLiteral("INPUT_FILE_MAG_FIELD"), quoted("C2_CP_FGM_SPIN__20020210.cef")}});
    // Values in eV and bin numbers are written after two spaces.
    expected.setEntry(QStringLiteral("SC_POTENTIAL_CORRECTION"), quoted("ON"));
    // offset2Units 0 makes the cutoff offset a bin count ("2 bins"), and that entry keeps the
    // one-space form.
    expected.insertMetaAfter(
        QStringLiteral("SC_POTENTIAL_CORRECTION"),
        {{QStringLiteral("SC_POTENTIAL_OFFSET"), QStringLiteral(" \"1.5 eV\"")},
         {QStringLiteral("SC_POTENTIAL_LOW_ENERGY_CUTOFF_OFFSET"), quoted("2 bins")}});
    expected.setEntry(QStringLiteral("RESTR_ENERGY_INT"), quoted("ON"));
    // enScpType 0 gives NO_POTENTIAL_CORRECTION and enType 1 gives INTERPOLATED. 2.5e4 is below
    // 1e6, so the general form writes "25000".
    expected.insertMetaAfter(
        QStringLiteral("RESTR_ENERGY_INT"),
        {{QStringLiteral("RESTR_ENERGY_EN_SCP"), quoted("NO_POTENTIAL_CORRECTION")},
         {QStringLiteral("RESTR_ENERGY_TYPE"), quoted("INTERPOLATED")},
         {QStringLiteral("RESTR_ENERGY_LOW"), QStringLiteral(" \"10 eV\"")},
         {QStringLiteral("RESTR_ENERGY_HIGH"), QStringLiteral(" \"25000 eV\"")}});
    expected.setEntry(QStringLiteral("RESTR_POLAR_INT"), quoted("ON"));
    // The polar limits 3.9 and 8.2 are written as the truncated bin numbers 3 and 8.
    expected.insertMetaAfter(
        QStringLiteral("RESTR_POLAR_INT"),
        {{QStringLiteral("RESTR_POLAR_LOW"), QStringLiteral(" \"3 (bin number)\"")},
         {QStringLiteral("RESTR_POLAR_HIGH"), QStringLiteral(" \"8 (bin number)\"")}});
    // These are the blocks for v, q, h, p, jperp and b, the six moments this run selects.
    expected.keepDataVariables({QStringLiteral("Data_Velocity"), QStringLiteral("Data_EnergyFlux"),
                                QStringLiteral("Data_HeatFlux"), QStringLiteral("Data_Pressure"),
                                QStringLiteral("Data_Current_ComponentPerpendicularToMagField"),
                                QStringLiteral("Data_MagField")});
    // This comes after keepDataVariables, so only the kept moment blocks change, and Data_MagField
    // stays in GSE.
    setMomentsFrame(expected, QStringLiteral("GSM"),
                    QStringLiteral("GSM>Geocentric Solar Magnetic"), QStringLiteral("gsm_xyz"));
    // The field-name prefix changes in every block that carries one.
    expected.replace(QStringLiteral("FIELDNAM = \"LEEA [3DXPL]: "),
                     QStringLiteral("FIELDNAM = \"TL1H1B [3DXPL + 3DXPH]: "));

    expectSameText(writeHeaderOnlyFile(run), expected.text());
}

// Here the pitch-angle identifier decides the title and the field-name prefix.
TEST(MomentsHeaderGolden, PitchAngleProductInSr2) {
    HeaderRun run;
    run.coordinateSystem = kCoordSR2;
    run.fileName = QStringLiteral("pitch_moments.cef");
    run.observatory = QStringLiteral("Cluster-3");
    run.generated = QDateTime(QDate(2010, 1, 1), QTime(0, 0, 0), QTimeZone::utc());
    run.begin = QStringLiteral("2004-07-01T06:00:00.000Z");
    run.end = QStringLiteral("2004-07-01T07:30:00.000Z");
    run.datasetId1 = QStringLiteral("C3_CP_TRN_PITCH_3D");
    // What the driver gives a pitch-angle product whose combination is left open.
    run.sensorCombination = kCombOverlap2Sec;
    run.inputs = {
        {QStringLiteral("INPUT_FILE_TORAN_1"), QStringLiteral("C3_CP_TRN_PITCH_3D__20040701.cef")},
        {QStringLiteral("INPUT_FILE_POTENTIAL"), QStringLiteral("p/C3_CP_EFW_L3_P__20040701.cef")},
        {QStringLiteral("INPUT_FILE_AUX_GSE"), QStringLiteral("a/CL_SP_AUX__20040701.cef")},
    };
    run.usePotential = true;
    run.offset1 = -0.25;
    // offset2Units 1 makes the cutoff offset an energy, "3.5 eV".
    run.offset2 = 3.5;
    run.offset2Units = 1;
    // The bounds 1 and 2 are given but never written, because status 2 writes no energy block.
    run.enStatus = 2; // neither off nor on: no energy blocks at all
    run.enLow = 1.0;
    run.enHigh = 2.0;
    // This is the same polar status as the golden run, so its RESTR_POLAR_INT block stays as it
    // is.
    run.plStatus = 0;
    sWML& m = run.moments;
    m.n = m.vperp = m.tpara = m.scp = true;

    HeaderText expected = HeaderText::golden();
    expected.replace(QStringLiteral("FILE_NAME = \"C1_TORAN_MOMENTS.cef\""),
                     QStringLiteral("FILE_NAME = \"pitch_moments.cef\""));
    expected.setEntry(QStringLiteral("OBSERVATORY"), quoted("Cluster-3"));
    expected.setEntry(QStringLiteral("GENERATION_DATE"),
                      QStringLiteral("2010-01-01T00:00:00.000Z"));
    expected.setEntry(QStringLiteral("LOGICAL_FILE_ID"), quoted("pitch_moments"));
    expected.setEntry(QStringLiteral("FILE_TIME_SPAN"),
                      QStringLiteral("2004-07-01T06:00:00.000Z/2004-07-01T07:30:00.000Z"));
    // A pitch-angle product names the title and field names itself.
    expected.setEntry(QStringLiteral("DATASET_TITLE"),
                      quoted("TORAN 2-sec Moments (from PITCH_3D)"));
    expected.setEntry(QStringLiteral("INPUT_FILE_TORAN_1"),
                      quoted("C3_CP_TRN_PITCH_3D__20040701.cef"));
    expected.insertMetaAfter(
        QStringLiteral("INPUT_FILE_TORAN_1"),
        {{QStringLiteral("INPUT_FILE_POTENTIAL"), quoted("C3_CP_EFW_L3_P__20040701.cef")},
         {QStringLiteral("INPUT_FILE_AUX_GSE"), quoted("CL_SP_AUX__20040701.cef")}});
    expected.setEntry(QStringLiteral("SC_POTENTIAL_CORRECTION"), quoted("ON"));
    expected.insertMetaAfter(
        QStringLiteral("SC_POTENTIAL_CORRECTION"),
        {{QStringLiteral("SC_POTENTIAL_OFFSET"), QStringLiteral(" \"-0.25 eV\"")},
         {QStringLiteral("SC_POTENTIAL_LOW_ENERGY_CUTOFF_OFFSET"), quoted("3.5 eV")}});
    // An energy restriction status neither off nor on writes no energy block at all.
    expected.remove(QStringLiteral("RESTR_ENERGY_INT"));
    // These are the blocks for n, vperp, tpara and scp. Data_MagField is dropped because b is off,
    // so setMomentsFrame has no magnetic-field block to skip.
    expected.keepDataVariables({QStringLiteral("Data_Density"),
                                QStringLiteral("Data_Velocity_ComponentPerpendicularToMagField"),
                                QStringLiteral("Data_Temperature_ComponentParallelToMagField"),
                                QStringLiteral("Data_Potential")});
    setMomentsFrame(expected, QStringLiteral("SR2"),
                    QStringLiteral("SR2>Despun spacecraft (spin-reference) frame"),
                    QStringLiteral("sr2_xyz"));
    // The prefix comes from the pitch-angle product, not from the sensor combination.
    expected.replace(QStringLiteral("FIELDNAM = \"LEEA [3DXPL]: "),
                     QStringLiteral("FIELDNAM = \"2-sec Moments (from PITCH_3D): "));

    expectSameText(writeHeaderOnlyFile(run), expected.text());
}

} // namespace
