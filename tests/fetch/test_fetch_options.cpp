/*
 * Checks the fetch tool's command-line parsing, its day planning and its completion check.
 * parseFetchOptions fills a FetchOptions from an argument list, or returns false with a message
 * that names the option and the bad value. planFetch turns a spacecraft, a product list and a time
 * span into one step per data set per touched UTC day. recordCompletion writes a per-step record
 * of the fetched files, and stepComplete accepts a day only while that record and every file it
 * names exist.
 */
#include "tools/fetch/fetch_options.h"
#include "tools/fetch/fetch_plan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Building times in UTC keeps the comparisons independent of the machine's local time zone.
QDateTime utc(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

} // namespace

TEST(FetchOptions, EveryOptionIsRead) {
    FetchOptions o;
    QString error;
    ASSERT_TRUE(parseFetchOptions({"--spacecraft", "C3", "--products", "3DXPH, FGM_SPIN", "--start",
                                   "2001-02-01T06:00:00Z", "--end", "2001-02-03", "--out", "/tmp/d",
                                   "--format", "cef", "--archive", "http://127.0.0.1:9/", "--list",
                                   "--timeout", "5", "--retries", "0"},
                                  &o, &error))
        << qPrintable(error);
    // "C3" parses to the number 3.
    EXPECT_EQ(o.spacecraft, 3);
    // The product list is split on commas and the space after each comma is trimmed.
    EXPECT_EQ(o.products, (QStringList{"3DXPH", "FGM_SPIN"}));
    EXPECT_EQ(o.start, utc(2001, 2, 1, 6));
    // A date-only value means midnight UTC on that date.
    EXPECT_EQ(o.end, utc(2001, 2, 3));
    EXPECT_EQ(o.outDir, "/tmp/d");
    EXPECT_EQ(o.format, ArchiveFormat::Cef);
    EXPECT_EQ(o.archive, QUrl("http://127.0.0.1:9/"));
    EXPECT_TRUE(o.listOnly);
    EXPECT_EQ(o.timeoutSeconds, 5);
    EXPECT_EQ(o.retries, 0);

    FetchOptions defaults;
    // With only --start given, the end defaults to one day later, the format to Cdf and the
    // spacecraft to 1.
    ASSERT_TRUE(parseFetchOptions({"--start", "2001-02-01"}, &defaults, &error));
    EXPECT_EQ(defaults.end, utc(2001, 2, 2)); // one day
    EXPECT_EQ(defaults.format, ArchiveFormat::Cdf);
    EXPECT_EQ(defaults.spacecraft, 1);
}

TEST(FetchOptions, MistakesAreToldWithTheOptionAndTheValue) {
    struct Case {
        QStringList args;
        const char* message;
    };
    // Each case pairs the arguments with a substring that the error must contain. February 30 does
    // not exist, a timeout of 0 is refused, a trailing --start lacks its value, and a bare word
    // counts as an unexpected argument.
    const Case cases[] = {
        {{}, "--start is required"},
        {{"--start", "2001-02-30"}, "--start takes an ISO 8601 time, not 2001-02-30"},
        {{"--start", "2001-02-02", "--end", "2001-02-01"}, "--end must be after --start"},
        {{"--start", "2001-02-01", "--spacecraft", "C5"}, "C1, C2, C3 or C4, not C5"},
        {{"--start", "2001-02-01", "--products", "3DXPH,XYZ"}, "Unknown product: XYZ"},
        {{"--start", "2001-02-01", "--format", "zip"}, "--format takes cdf or cef, not zip"},
        {{"--start", "2001-02-01", "--archive", "ftp://x"}, "http(s) address"},
        {{"--start", "2001-02-01", "--timeout", "0"}, "--timeout takes a whole number"},
        {{"--start", "2001-02-01", "--bogus", "1"}, "Unknown option: --bogus"},
        {{"--start"}, "--start needs a value"},
        {{"2001-02-01"}, "Unexpected argument: 2001-02-01"},
    };
    for (const Case& c : cases) {
        FetchOptions o;
        QString error;
        EXPECT_FALSE(parseFetchOptions(c.args, &o, &error)) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << qPrintable(error);
    }
}

TEST(FetchPlan, OneStepPerDataSetAndTouchedDay) {
    struct Case {
        QDateTime start, end;
        QList<QDate> days;
    };
    // An end at midnight does not touch that day, so Feb 1 to Feb 3 yields two days. The span
    // 23:00 to 00:01 touches two days, and the midnight end on Jan 1 leaves only Dec 31 across the
    // year boundary.
    const Case cases[] = {
        {utc(2001, 2, 1), utc(2001, 2, 3), {QDate(2001, 2, 1), QDate(2001, 2, 2)}},
        {utc(2001, 2, 1, 6), utc(2001, 2, 1, 7), {QDate(2001, 2, 1)}},
        {utc(2001, 2, 1, 23), utc(2001, 2, 2, 0, 1), {QDate(2001, 2, 1), QDate(2001, 2, 2)}},
        {utc(2000, 12, 31), utc(2001, 1, 1), {QDate(2000, 12, 31)}},
    };
    for (const Case& c : cases) {
        // With spacecraft 2, 3DXPH becomes C2_CP_TRN_3DXPH_PSD while CL_SP_AUX is kept as it is.
        // Steps are grouped by day with the products in the given order, so step i belongs to day
        // i/2 and product i%2.
        const QList<FetchStep> steps = planFetch(2, {"3DXPH", "CL_SP_AUX"}, c.start, c.end);
        ASSERT_EQ(steps.size(), 2 * c.days.size());
        for (qsizetype i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].day, c.days[i / 2]);
            EXPECT_EQ(steps[i].datasetId, i % 2 == 0 ? "C2_CP_TRN_3DXPH_PSD" : "CL_SP_AUX");
        }
    }
}

TEST(FetchPlan, ADayIsCompleteWhileItsRecordAndEveryFileItNamesExist) {
    QTemporaryDir out;
    const FetchStep step{"FGM_SPIN", "C1_CP_FGM_SPIN", QDate(2001, 2, 1)};
    const QString folder = out.filePath(step.datasetId);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Opening a file for writing creates it empty, which is enough for the existence check.
    QFile(folder + "/a.cdf").open(QIODevice::WriteOnly);
    QFile(folder + "/b.cdf").open(QIODevice::WriteOnly);
    QStringList files;
    // The files exist, but without a completion record the day still counts as incomplete.
    EXPECT_FALSE(stepComplete(out.path(), step, ArchiveFormat::Cdf, &files)); // no record yet
    ASSERT_TRUE(recordCompletion(out.path(), step, ArchiveFormat::Cdf,
                                 {folder + "/a.cdf", folder + "/b.cdf"}));
    // A complete step reports the recorded files as absolute paths.
    ASSERT_TRUE(stepComplete(out.path(), step, ArchiveFormat::Cdf, &files));
    EXPECT_EQ(files, (QStringList{QDir(folder).absoluteFilePath("a.cdf"),
                                  QDir(folder).absoluteFilePath("b.cdf")}));
    // Records are kept per format, so the Cdf record does not make the Cef step complete.
    EXPECT_FALSE(stepComplete(out.path(), step, ArchiveFormat::Cef, &files)); // other format

    // A record that names a missing file, another folder, or a folder is not a complete day.
    const QStringList broken[] = {{"a.cdf", "gone.cdf"}, {"../a.cdf"}, {".."}, {"."}, {}};
    for (const QStringList& names : broken) {
        // The record is overwritten directly with newline-separated names, bypassing
        // recordCompletion.
        QFile record(completionRecordPath(out.path(), step, ArchiveFormat::Cdf));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        record.write(names.join('\n').toUtf8());
        record.close();
        EXPECT_FALSE(stepComplete(out.path(), step, ArchiveFormat::Cdf, &files))
            << qPrintable(names.join(','));
    }
}
