// Whole moments-file headers for three representative runs, compared line for line with
// references written out by hand. The writer is driven in the order a run writes its header.

#include "expected_header_texts.h"
#include "golden_one_sensor_gse.h"
#include "golden_two_sensor_and_pitch.h"
#include "vocabulary/vocabulary.h"
#include "written_file.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using namespace toran::test::expected;

struct HeaderRun {
    int coordinateSystem = kCoordGSE;
    QString fileName;
    QString observatory;
    QDateTime generated;
    QString begin, end;
    QString datasetId1, datasetId2;
    int sensorCombination = -1;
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
                EXPECT_EQ((w.*writer)(), 100);
            }
        }
        w.writeMetaStatusVariables();
        w.beginData();
        w.endData();
    });
}

QString fileNameBlock(const char* name) {
    return QStringLiteral("FILE_NAME = \"%1\"\n!\n").arg(QLatin1String(name));
}

QString assemble(std::initializer_list<QString> pieces) {
    QString text;
    for (const QString& piece : pieces)
        text += piece;
    return text;
}

// Compares line by line first, so that a failure names the first differing line.
void expectSameText(const QString& actual, const QString& expected) {
    const QStringList a = actual.split(u'\n');
    const QStringList e = expected.split(u'\n');
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i) {
        if (a[i] != e[i]) {
            ADD_FAILURE() << "line " << i + 1 << "\n  actual:   " << a[i].toStdString()
                          << "\n  expected: " << e[i].toStdString();
            return;
        }
    }
    EXPECT_EQ(a.size(), e.size());
    EXPECT_EQ(actual, expected);
}

const QString kEnd = QStringLiteral("End_of_Data\n");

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
    m.n = m.v = m.vpara = m.vperp = m.q = m.qpara = m.qperp = m.h = m.hpara = m.hperp = m.p = m.t =
        m.tpara = m.tperp = m.j = m.jpara = m.jperp = m.b = m.scp = true;

    expectSameText(writeHeaderOnlyFile(run),
                   assemble({kBanner, fileNameBlock("C1_TORAN_MOMENTS.cef"), kStaticBlock,
                             kOneSensorRunBlocks, kTimeTags, kModeVariables, kOneSensorGseMoments,
                             kStatusVariables, kDataSectionStart, kEnd}));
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

    expectSameText(writeHeaderOnlyFile(run),
                   assemble({kBanner, fileNameBlock("/out/C2_gsm.cef"), kStaticBlock,
                             kTwoSensorRunBlocks, kTimeTags, kModeVariables, kTwoSensorGsmMoments,
                             kStatusVariables, kDataSectionStart, kEnd}));
}

TEST(MomentsHeaderGolden, PitchAngleProductInSr2) {
    HeaderRun run;
    run.coordinateSystem = kCoordSR2;
    run.fileName = QStringLiteral("pitch_moments.cef");
    run.observatory = QStringLiteral("Cluster-3");
    run.generated = QDateTime(QDate(2010, 1, 1), QTime(0, 0, 0), QTimeZone::utc());
    run.begin = QStringLiteral("2004-07-01T06:00:00.000Z");
    run.end = QStringLiteral("2004-07-01T07:30:00.000Z");
    run.datasetId1 = QStringLiteral("C3_CP_TRN_PITCH_3D");
    run.sensorCombination = 20;
    run.inputs = {
        {QStringLiteral("INPUT_FILE_TORAN_1"), QStringLiteral("C3_CP_TRN_PITCH_3D__20040701.cef")},
        {QStringLiteral("INPUT_FILE_POTENTIAL"), QStringLiteral("p/C3_CP_EFW_L3_P__20040701.cef")},
        {QStringLiteral("INPUT_FILE_AUX_GSE"), QStringLiteral("a/CL_SP_AUX__20040701.cef")},
    };
    run.usePotential = true;
    run.offset1 = -0.25;
    run.offset2 = 3.5;
    run.offset2Units = 1;
    run.enStatus = 2; // neither off nor on: no energy blocks at all
    run.enLow = 1.0;
    run.enHigh = 2.0;
    run.plStatus = 0;
    sWML& m = run.moments;
    m.n = m.vperp = m.tpara = m.scp = true;

    expectSameText(writeHeaderOnlyFile(run),
                   assemble({kBanner, fileNameBlock("pitch_moments.cef"), kStaticBlock,
                             kPitchRunBlocks, kTimeTags, kModeVariables, kPitchSr2Moments,
                             kStatusVariables, kDataSectionStart, kEnd}));
}

} // namespace
