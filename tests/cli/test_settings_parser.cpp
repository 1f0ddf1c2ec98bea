/*
 * Checks ToranmomentsParser on settings documents: a complete document fills each field, absent
 * attributes leave their marker, and unusual or malformed input is passed over or reported.
 * Documents reach the parser either through an opened QBuffer or as a QByteArray, so both ways
 * into parse are used. Every test and every case builds a fresh parser, because the checks on
 * untouched fields rely on its starting values.
 */
#include "settings_documents.h"

#include "app/cli/toranmoments_parser.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace toran::test;

TEST(SettingsParser, ReadsEveryFieldOfACompleteFile) {
    QByteArray document = settingsDocument(completeSettingsChildren());
    // QBuffer reads document in place, so document must outlive device, and the buffer must be
    // opened before parse reads from it.
    QBuffer device(&document);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    ToranmomentsParser p;
    ASSERT_TRUE(p.parse(&device)) << p.errorString().toStdString();

    EXPECT_EQ(p.yearBegin, 2001);
    EXPECT_EQ(p.monthBegin, 2);
    EXPECT_EQ(p.dayBegin, 1);
    // 32 is the day of year of 1 February (31 days of January plus 1), matching the year, month
    // and day above; 34 for 3 February follows the same way.
    EXPECT_EQ(p.doyBegin, 32);
    EXPECT_EQ(p.timeBegin, QStringLiteral("12:00:00"));
    EXPECT_EQ(p.yearEnd, 2001);
    EXPECT_EQ(p.monthEnd, 2);
    EXPECT_EQ(p.dayEnd, 3);
    EXPECT_EQ(p.doyEnd, 34);
    EXPECT_EQ(p.timeEnd, QStringLiteral("13:30:00"));
    EXPECT_EQ(p.dataD_SCN, 3);
    EXPECT_EQ(p.dataD_TORAN1, 1);
    EXPECT_EQ(p.dataD_TORAN2, 2);
    EXPECT_EQ(p.dataD_POT, 4);
    EXPECT_EQ(p.dataD_AUX, 5);
    EXPECT_EQ(p.dataD_FGM, 6);
    EXPECT_EQ(p.fileToran1, QStringLiteral("/d/leea.cef"));
    EXPECT_EQ(p.fileToran2, QStringLiteral("/d/heea.cef"));
    EXPECT_EQ(p.filePotential, QStringLiteral("/d/efw.cef"));
    EXPECT_EQ(p.fileAuxGSE, QStringLiteral("/d/aux.cef"));
    EXPECT_EQ(p.fileFGM, QStringLiteral("/d/fgm.cef"));
    EXPECT_EQ(p.setupSensor, QStringLiteral("H1H2B"));
    EXPECT_EQ(p.setupCoord, QStringLiteral("B-field aligned"));
    // Offsets and restriction limits are kept as text, so they are compared as strings, not
    // numbers.
    EXPECT_EQ(p.potOffset1, QStringLiteral("1.5"));
    EXPECT_EQ(p.potOffset2, QStringLiteral("2"));
    EXPECT_EQ(p.potOffset2units, 0);
    EXPECT_EQ(p.onoff, 1);
    EXPECT_EQ(p.outputDir, QStringLiteral("/tmp/out"));
    EXPECT_EQ(p.outputFile, QStringLiteral("m.cef"));
    // The loop below checks each value by its position in this array, so reordering the array
    // would pair a field with the wrong expected value.
    const int includes[] = {p.outInclN,     p.outInclV,     p.outInclQ,     p.outInclH,
                            p.outInclVpara, p.outInclVperp, p.outInclQpara, p.outInclQperp,
                            p.outInclHpara, p.outInclHperp, p.outInclP,     p.outInclT,
                            p.outInclTpara, p.outInclTperp, p.outInclJ,     p.outInclJpara,
                            p.outInclJperp, p.outInclB,     p.outInclScP};
    // The document alternates 1 and 0 in its attribute order.
    for (std::size_t i = 0; i < std::size(includes); ++i)
        EXPECT_EQ(includes[i], i % 2 == 0 ? 1 : 0) << "include " << i;
    EXPECT_EQ(p.filterQua, 1);
    EXPECT_EQ(p.filterWHI, 0);
    EXPECT_EQ(p.filterEFW, 1);
    EXPECT_EQ(p.filterSta, 0);
    EXPECT_EQ(p.filterDS, 1);
    EXPECT_EQ(p.int_en_state, 1);
    EXPECT_EQ(p.int_en_scp_type, 1);
    EXPECT_EQ(p.int_en_type, 1);
    EXPECT_EQ(p.int_en_low, QStringLiteral("10.5"));
    EXPECT_EQ(p.int_en_high, QStringLiteral("200"));
    EXPECT_EQ(p.int_pl_state, 1);
    EXPECT_EQ(p.int_pl_low, QStringLiteral("2"));
    EXPECT_EQ(p.int_pl_high, QStringLiteral("14"));
    // isGiven on a text tells a value read from the file apart from the absent marker; here every
    // one of these texts was given.
    for (const QString* text : {&p.potOffset1, &p.potOffset2, &p.int_en_low, &p.int_en_high,
                                &p.int_pl_low, &p.int_pl_high})
        EXPECT_TRUE(ToranmomentsParser::isGiven(*text));
}

TEST(SettingsParser, AbsentValuesKeepTheirMarker) {
    ToranmomentsParser p;
    // The document holds a single element, so every other field shows the value it started with.
    ASSERT_TRUE(p.parse(settingsDocument(" <files toran1=\"a.cef\"/>\n")));
    for (const QString* text : {&p.potOffset1, &p.potOffset2, &p.int_en_low, &p.int_en_high,
                                &p.int_pl_low, &p.int_pl_high}) {
        EXPECT_FALSE(ToranmomentsParser::isGiven(*text));
        // An absent text holds the marker as text, which toInt reads back as -123456789; the int
        // fields below hold the same number directly.
        EXPECT_EQ(text->toInt(), -123456789);
    }
    // Only these three ints start at the marker; other ints such as onoff start at 0, as checked
    // below.
    for (int value : {p.int_en_state, p.int_en_type, p.int_pl_state}) {
        EXPECT_FALSE(ToranmomentsParser::isGiven(value));
        EXPECT_EQ(value, -123456789);
    }
    // Every other field starts empty or 0.
    EXPECT_TRUE(p.fileToran2.isEmpty() && p.setupSensor.isEmpty() && p.outputDir.isEmpty() &&
                p.timeBegin.isEmpty());
    EXPECT_EQ(p.onoff, 0);
    EXPECT_EQ(p.potOffset2units, 0);
    EXPECT_EQ(p.int_en_scp_type, 0);
    EXPECT_EQ(p.outInclN, 0);
}

// Each case gives whether parse should return true, plus the toran1 and units values the parser
// holds afterwards, including after a failed parse.
TEST(SettingsParser, ToleratesUnknownContentAndKeepsWhatPrecedesAnError) {
    struct Case {
        const char* what;
        QByteArray document;
        bool wellFormed;
        const char* toran1;
        int units;
    } cases[] = {
        {"unknown elements, attributes and nesting are passed over",
         settingsDocument(" <future flag=\"1\"><files toran1=\"deep.cef\"/></future>\n"
                          " <pot_corr units=\"1\" colour=\"red\"/>\n"),
         true, "deep.cef", 1},
        {"another root element",
         "<settings><files toran1=\"x.cef\"/><pot_corr units=\"1\"/></settings>", true, "x.cef", 1},
        {"an integer that is no number gives 0",
         settingsDocument(" <files toran1=\"y.cef\"/>\n <pot_corr units=\"eV\"/>\n"), true, "y.cef",
         0},
        {"what precedes a syntax error is kept",
         "<!DOCTYPE TORANmomentsCaaML>\n<toranmoments>\n <files toran1=\"z.cef\"/>\n"
         " <pot_corr units=\"1\"/>\n <output out_dir=\"unterminated/>\n",
         false, "z.cef", 1},
        {"a later element of the same name overrides",
         settingsDocument(" <files toran1=\"first.cef\"/>\n <files toran1=\"second.cef\"/>\n"),
         true, "second.cef", 0},
        {"not XML at all", "\x01\x02 binary \xff", false, "", 0},
        {"empty", "", false, "", 0},
    };
    // A fresh parser per case keeps fields read in one case from showing up in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToranmomentsParser p;
        EXPECT_EQ(p.parse(c.document), c.wellFormed) << p.errorString().toStdString();
        EXPECT_EQ(p.fileToran1, QString::fromLatin1(c.toran1));
        EXPECT_EQ(p.potOffset2units, c.units);
        // errorString is empty exactly when parse returned true.
        EXPECT_EQ(p.errorString().isEmpty(), c.wellFormed);
    }
}
