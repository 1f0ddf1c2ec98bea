/*
 * Tests the settings document that records a run's choices as XML. settingsDocumentText turns a
 * ToranmomentsParser record into text, ToranmomentsParser::parse reads the text or a device back,
 * and expectSameValues compares the two records field by field. writeSettingsDocument writes the
 * text to a file and returns kStatusOk or kStatusFail, with an optional error message, and
 * settingsFileNameWithExtension decides the saved file name.
 */
#include "app/cli/settings_document.h"
#include "app/cli/toranmoments_parser.h"
#include "vocabulary/vocabulary.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A record as the window would gather it for a run over 14 February 2003.
ToranmomentsParser februaryRun() {
    // Every group holds values that are not defaults: day of year 45 agrees with 14 February (31 +
    // 14), the end lies on the next day, the data sources use four different codes, and one file
    // name is left empty so it is written as an empty attribute.
    ToranmomentsParser v;
    v.yearBegin = 2003;
    v.monthBegin = 2;
    v.dayBegin = 14;
    v.doyBegin = 45;
    v.timeBegin = QStringLiteral("06:30:00");
    v.yearEnd = 2003;
    v.monthEnd = 2;
    v.dayEnd = 15;
    v.doyEnd = 46;
    v.timeEnd = QStringLiteral("00:00:10");
    v.dataD_SCN = 2;
    v.dataD_TORAN1 = 1;
    v.dataD_TORAN2 = 0;
    v.dataD_POT = 3;
    v.dataD_AUX = 0;
    v.dataD_FGM = 1;
    v.fileToran1 = QStringLiteral("/data/C3_LEEA.cef");
    v.fileToran2 = QString();
    v.filePotential = QStringLiteral("/data/C3_EFW.cef");
    v.fileAuxGSE = QStringLiteral("/data/C3_AUX.cef");
    v.fileFGM = QStringLiteral("/data/C3_FGM.cdf");
    v.setupSensor = QStringLiteral("H1H2B");
    v.setupCoord = QStringLiteral("B-field aligned");
    v.potOffset1 = QStringLiteral("1.5");
    v.potOffset2 = QStringLiteral("-2");
    v.potOffset2units = 1;
    v.onoff = 1;
    v.outputDir = QStringLiteral("/home/user/out");
    v.outputFile = QStringLiteral("moments.cef");
    v.outInclN = v.outInclV = v.outInclT = 1;
    v.outInclTpara = v.outInclTperp = 1;
    v.outInclScP = 1;
    v.filterQua = 1;
    v.filterDS = 1;
    v.int_en_state = 1;
    v.int_en_scp_type = 0;
    v.int_en_type = 1;
    // Numbers are kept as text, so "2.5e4" must appear unchanged in the document rather than as
    // 25000.
    v.int_en_low = QStringLiteral("10");
    v.int_en_high = QStringLiteral("2.5e4");
    v.int_pl_state = 0;
    v.int_pl_low = QStringLiteral("1");
    v.int_pl_high = QStringLiteral("8");
    return v;
}

// EXPECT rather than ASSERT, so a failed parse is reported and the comparison still runs, listing
// the fields that differ.
ToranmomentsParser readBack(const QByteArray& document) {
    ToranmomentsParser parsed;
    EXPECT_TRUE(parsed.parse(document)) << parsed.errorString().toStdString();
    return parsed;
}

void expectSameValues(const ToranmomentsParser& a, const ToranmomentsParser& b) {
    EXPECT_EQ(a.fileToran1, b.fileToran1);
    EXPECT_EQ(a.fileToran2, b.fileToran2);
    EXPECT_EQ(a.filePotential, b.filePotential);
    EXPECT_EQ(a.fileAuxGSE, b.fileAuxGSE);
    EXPECT_EQ(a.fileFGM, b.fileFGM);
    EXPECT_EQ(a.setupSensor, b.setupSensor);
    EXPECT_EQ(a.setupCoord, b.setupCoord);
    EXPECT_EQ(a.potOffset1, b.potOffset1);
    EXPECT_EQ(a.potOffset2, b.potOffset2);
    EXPECT_EQ(a.potOffset2units, b.potOffset2units);
    EXPECT_EQ(a.filterQua, b.filterQua);
    EXPECT_EQ(a.filterWHI, b.filterWHI);
    EXPECT_EQ(a.filterEFW, b.filterEFW);
    EXPECT_EQ(a.filterSta, b.filterSta);
    EXPECT_EQ(a.filterDS, b.filterDS);
    EXPECT_EQ(a.outputDir, b.outputDir);
    EXPECT_EQ(a.outputFile, b.outputFile);
    EXPECT_EQ(a.outputFormat, b.outputFormat);
    // The order here differs from the attribute order in the document; the index in a failure
    // message counts into this array.
    const int ToranmomentsParser::*includes[] = {
        &ToranmomentsParser::outInclN,     &ToranmomentsParser::outInclV,
        &ToranmomentsParser::outInclQ,     &ToranmomentsParser::outInclH,
        &ToranmomentsParser::outInclP,     &ToranmomentsParser::outInclT,
        &ToranmomentsParser::outInclVpara, &ToranmomentsParser::outInclVperp,
        &ToranmomentsParser::outInclQpara, &ToranmomentsParser::outInclQperp,
        &ToranmomentsParser::outInclHpara, &ToranmomentsParser::outInclHperp,
        &ToranmomentsParser::outInclTpara, &ToranmomentsParser::outInclTperp,
        &ToranmomentsParser::outInclJ,     &ToranmomentsParser::outInclJpara,
        &ToranmomentsParser::outInclJperp, &ToranmomentsParser::outInclScP,
        &ToranmomentsParser::outInclB};
    for (std::size_t i = 0; i < std::size(includes); ++i)
        EXPECT_EQ(a.*includes[i], b.*includes[i]) << "include flag " << i;
    EXPECT_EQ(a.onoff, b.onoff);
    EXPECT_EQ(a.int_en_low, b.int_en_low);
    EXPECT_EQ(a.int_en_high, b.int_en_high);
    EXPECT_EQ(a.int_en_state, b.int_en_state);
    EXPECT_EQ(a.int_en_type, b.int_en_type);
    EXPECT_EQ(a.int_en_scp_type, b.int_en_scp_type);
    EXPECT_EQ(a.int_pl_low, b.int_pl_low);
    EXPECT_EQ(a.int_pl_high, b.int_pl_high);
    EXPECT_EQ(a.int_pl_state, b.int_pl_state);
    EXPECT_EQ(a.dataD_SCN, b.dataD_SCN);
    EXPECT_EQ(a.dataD_TORAN1, b.dataD_TORAN1);
    EXPECT_EQ(a.dataD_TORAN2, b.dataD_TORAN2);
    EXPECT_EQ(a.dataD_POT, b.dataD_POT);
    EXPECT_EQ(a.dataD_AUX, b.dataD_AUX);
    EXPECT_EQ(a.dataD_FGM, b.dataD_FGM);
    EXPECT_EQ(a.timeBegin, b.timeBegin);
    EXPECT_EQ(a.timeEnd, b.timeEnd);
    EXPECT_EQ(a.yearBegin, b.yearBegin);
    EXPECT_EQ(a.yearEnd, b.yearEnd);
    EXPECT_EQ(a.doyBegin, b.doyBegin);
    EXPECT_EQ(a.doyEnd, b.doyEnd);
    EXPECT_EQ(a.dayBegin, b.dayBegin);
    EXPECT_EQ(a.dayEnd, b.dayEnd);
    EXPECT_EQ(a.monthBegin, b.monthBegin);
    EXPECT_EQ(a.monthEnd, b.monthEnd);
}

} // namespace

// The whole text is compared exactly: document type first, one-space indentation, a fixed group
// order and a fixed attribute order (in includes, p and t come after hperp). std::string
// comparison makes gtest print both texts.
TEST(SettingsDocument, TextHasTheDocumentTypeFirstAndEveryGroupInOrder) {
    const QString expected = QStringLiteral(
        "<!DOCTYPE TORANmomentsCaaML>\n"
        "<toranmoments>\n"
        " <version>0.7.4.6</version>\n"
        " <begin_time year=\"2003\" month=\"2\" day=\"14\" doy=\"45\" time=\"06:30:00\"/>\n"
        " <end_time year=\"2003\" month=\"2\" day=\"15\" doy=\"46\" time=\"00:00:10\"/>\n"
        " <data scn=\"2\" toran1=\"1\" toran2=\"0\" potential=\"3\" auxGSE=\"0\" fgmB=\"1\"/>\n"
        " <files toran1=\"/data/C3_LEEA.cef\" toran2=\"\" potential=\"/data/C3_EFW.cef\" "
        "auxGSE=\"/data/C3_AUX.cef\" fgmB=\"/data/C3_FGM.cdf\"/>\n"
        " <setup sensor=\"H1H2B\" coord=\"B-field aligned\"/>\n"
        " <pot_corr offset1=\"1.5\" offset2=\"-2\" units=\"1\" onoff=\"1\"/>\n"
        " <output out_dir=\"/home/user/out\" mom_filename=\"moments.cef\"/>\n"
        " <includes n=\"1\" v=\"1\" q=\"0\" h=\"0\" vpara=\"0\" vperp=\"0\" qpara=\"0\" "
        "qperp=\"0\" hpara=\"0\" hperp=\"0\" p=\"0\" t=\"1\" tpara=\"1\" tperp=\"1\" j=\"0\" "
        "jpara=\"0\" jperp=\"0\" b=\"0\" scp=\"1\"/>\n"
        " <filters quality=\"1\" WHI=\"0\" EFW=\"0\" stats=\"0\" datastream=\"1\"/>\n"
        " <res_int_en state=\"1\" scp_type=\"0\" type=\"1\" low=\"10\" high=\"2.5e4\"/>\n"
        " <res_int_pl state=\"0\" low=\"1\" high=\"8\"/>\n"
        "</toranmoments>\n");
    EXPECT_EQ(settingsDocumentText(februaryRun()).toStdString(), expected.toStdString());
}

TEST(SettingsDocument, WrittenValuesReadBackUnchanged) {
    struct Case {
        const char* name;
        ToranmomentsParser values;
    };
    // Turns on every flag that the February record leaves off, and sets cdf as the output format.
    ToranmomentsParser everythingOn = februaryRun();
    everythingOn.outInclQ = everythingOn.outInclH = everythingOn.outInclP = 1;
    everythingOn.outInclVpara = everythingOn.outInclVperp = everythingOn.outInclQpara = 1;
    everythingOn.outInclQperp = everythingOn.outInclHpara = everythingOn.outInclHperp = 1;
    everythingOn.outInclJ = everythingOn.outInclJpara = everythingOn.outInclJperp = 1;
    everythingOn.outInclB = 1;
    everythingOn.filterWHI = everythingOn.filterEFW = everythingOn.filterSta = 1;
    everythingOn.int_en_scp_type = 1;
    everythingOn.int_pl_state = 1;
    everythingOn.outputFormat = QStringLiteral("cdf");

    // Characters that need escaping in attributes, and names outside ASCII.
    ToranmomentsParser awkwardTexts = februaryRun();
    // Holds all four characters that need escaping in an XML attribute (&, <, ", ').
    awkwardTexts.fileToran1 = QStringLiteral("/data/a&b <\"quoted\"> 'x'.cef");
    awkwardTexts.outputDir = QStringLiteral("/home/J\u00fcrgen/Messdaten \u00e9t\u00e9");
    awkwardTexts.setupCoord = QStringLiteral("Spacecraft");
    // A decimal comma must survive as text; nothing tries to read it as a number.
    awkwardTexts.potOffset1 = QStringLiteral("0,5");

    // A fresh record keeps its absent-value markers through the file.
    const ToranmomentsParser fresh;

    const Case cases[] = {{"february run", februaryRun()},
                          {"every flag on", everythingOn},
                          {"awkward texts", awkwardTexts},
                          {"fresh record", fresh}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text goes through UTF-8 before parsing, so the non-ASCII folder name must survive
        // that encoding too.
        const ToranmomentsParser parsed = readBack(settingsDocumentText(c.values).toUtf8());
        expectSameValues(c.values, parsed);
    }
}

TEST(SettingsDocument, FileIsWrittenAndReplacedWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("run.xml"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // If the writer did not truncate, the tail of these bytes would follow the document and the
    // byte comparison below would fail.
    old.write(QByteArray(10000, 'x')); // longer than the document: no tail may survive
    old.close();

    QString error;
    ASSERT_EQ(writeSettingsDocument(path, februaryRun(), &error), kStatusOk) << error.toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The file must hold exactly the UTF-8 of the text, with no marker or extra bytes.
    EXPECT_EQ(bytes, settingsDocumentText(februaryRun()).toUtf8());
    ToranmomentsParser parsed;
    // readAll left the read position at the end, so the device is rewound before the parser reads
    // from it.
    written.seek(0);
    EXPECT_TRUE(parsed.parse(&written));
    expectSameValues(februaryRun(), parsed);
}

TEST(SettingsDocument, WriteFailureIsReportedAndLeavesNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The parent folder does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("no-such-folder/run.xml"));
    QString error;
    EXPECT_EQ(writeSettingsDocument(path, februaryRun(), &error), kStatusFail);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    // Leaving out the error pointer must still give the failure status.
    EXPECT_EQ(writeSettingsDocument(path, februaryRun()), kStatusFail); // no message wanted
}

TEST(SettingsDocument, XmlExtensionIsAppendedUnlessPresentInLowerCase) {
    struct Case {
        const char* chosen;
        const char* saved;
    };
    // Only a lower-case ".xml" ending counts: ".XML" and ".xml.bak" both get ".xml" appended, and
    // "run." becomes "run..xml" with no dots merged.
    const Case cases[] = {{"/tmp/run", "/tmp/run.xml"},
                          {"/tmp/run.xml", "/tmp/run.xml"},
                          {"/tmp/run.XML", "/tmp/run.XML.xml"},
                          {"/tmp/run.xml.bak", "/tmp/run.xml.bak.xml"},
                          {"run.", "run..xml"}};
    for (const Case& c : cases)
        EXPECT_EQ(settingsFileNameWithExtension(QString::fromUtf8(c.chosen)),
                  QString::fromUtf8(c.saved))
            << c.chosen;
}
