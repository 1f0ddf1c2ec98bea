/*
 * Runs whole fetches against a local ScriptedHttpServer whose handler answers each request target,
 * then checks the files on disk, the requests the server saw, the printed summary and the exit
 * code. archiveAnswer returns a tar reply holding one file whose name and bytes carry the
 * requested data set and day, so a file stored in the wrong place or under the wrong name is
 * caught. The fixture points options at the server and a temporary folder, and fetch captures both
 * output streams along with the exit code of fetchWithOptions. The scenarios cover skipping
 * completed days, retries, lasting failures, broken or hostile replies, help and version output,
 * and the inventory listing.
 */
#include "download/scripted_http_server.h"
#include "download/tar_builder.h"
#include "tools/fetch/fetch_run.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrlQuery>
#include <gtest/gtest.h>

using Response = ScriptedHttpServer::Response;

namespace {

// What the archive holds: the file of a data set and day carries both in its name and bytes.
QString fileNameFor(const QString& id, const QString& day) {
    // For example, C1_CP_FGM_SPIN on 20010202 gives C1_CP_FGM_SPIN__20010202_000000_V01.cdf.
    return id + "__" + day + "_000000_V01.cdf";
}

Response archiveAnswer(const QString& target) {
    const QUrlQuery query{QUrl(target)};
    const QString id = query.queryItemValue("DATASET_ID");
    // Keeps the first ten characters of START_DATE and drops the dashes, so 2001-02-02 becomes
    // 20010202.
    const QString day = query.queryItemValue("START_DATE").left(10).remove('-');
    // The third field is false here, so the reply is sent normally, while the retry test sets it
    // true for a stalled transfer.
    return {200, tartest::archiveReply(id, {{fileNameFor(id, day), (id + " " + day).toUtf8()}}),
            false};
}

QStringList dataFilesBelow(const QString& dir) {
    QStringList files;
    // Searches recursively for .cdf files only and sorts the relative paths, so comparisons do not
    // depend on directory iteration order.
    QDirIterator it(dir, {"*.cdf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

struct Outcome {
    // The code stays -1 until a fetch sets it.
    int code = -1;
    QString out;
    QString err;
};

class FetchRunTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Three products over two UTC days give six steps. The short timeout and the 10 ms retry wait
    // keep failing runs quick.
    FetchOptions options(const ScriptedHttpServer& server) const {
        FetchOptions o;
        o.products = {"3DXPH", "EFW_L3_P", "FGM_SPIN"};
        o.start = QDateTime(QDate(2001, 2, 1), QTime(0, 0), QTimeZone::utc());
        o.end = o.start.addDays(2);
        o.outDir = dir.filePath("data");
        o.archive = QUrl(QString("http://127.0.0.1:%1").arg(server.port()));
        o.timeoutSeconds = 2;
        o.retryWaitMs = 10;
        return o;
    }

    Outcome fetch(const FetchOptions& o) {
        Outcome r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.code = fetchWithOptions(o, out, err, false);
        // Both streams write into QStrings and must be flushed before the captured text is
        // complete.
        out.flush();
        err.flush();
        return r;
    }
};

} // namespace

TEST_F(FetchRunTest, TwoDaysOfThreeProductsLandAndASecondRunFetchesNothing) {
    ScriptedHttpServer server(archiveAnswer);
    const Outcome first = fetch(options(server));
    EXPECT_EQ(first.code, 0) << qPrintable(first.out + first.err);
    // One request per product and day: 3 × 2 = 6.
    EXPECT_EQ(server.targets.size(), 6);

    QStringList expected;
    for (const QString id : {"C1_CP_TRN_3DXPH_PSD", "C1_CP_EFW_L3_P", "C1_CP_FGM_SPIN"}) {
        for (const QString day : {"20010201", "20010202"})
            expected << id + "/" + fileNameFor(id, day);
    }
    expected.sort();
    EXPECT_EQ(dataFilesBelow(dir.filePath("data")), expected);
    QFile one(dir.filePath("data/C1_CP_FGM_SPIN/" + fileNameFor("C1_CP_FGM_SPIN", "20010202")));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_EQ(one.readAll(), "C1_CP_FGM_SPIN 20010202");

    // Where the files are, and one moments command per day naming that day's three files.
    EXPECT_TRUE(first.out.contains("Files are in " + QDir(dir.filePath("data")).absolutePath()));
    EXPECT_TRUE(first.out.contains("Fetched 6, already present 0, missing 0 of 6"));
    for (const QString day : {"20010201", "20010202"}) {
        const qsizetype at = first.out.indexOf("toranmoments -o ");
        ASSERT_GE(at, 0);
        QString line;
        for (const QString& l : first.out.split('\n')) {
            if (l.contains("moments_" + day + ".cef"))
                line = l;
        }
        // The line for a day must name that day four times: once in moments_DAY.cef and once in
        // each of its three files.
        EXPECT_EQ(line.count(day), 4) << qPrintable(line); // output name and three files
    }

    const Outcome second = fetch(options(server));
    EXPECT_EQ(second.code, 0);
    // With the records and files in place, the second run sends no requests.
    EXPECT_EQ(server.targets.size(), 6); // nothing asked again
    EXPECT_TRUE(second.out.contains("Fetched 0, already present 6, missing 0 of 6"))
        << qPrintable(second.out);

    // A file removed by hand makes its day incomplete again, and only that day is fetched.
    ASSERT_TRUE(QFile::remove(one.fileName()));
    const Outcome third = fetch(options(server));
    EXPECT_EQ(third.code, 0);
    // Removing one file makes only that data set and day incomplete, so exactly one more request
    // is sent.
    ASSERT_EQ(server.targets.size(), 7);
    EXPECT_TRUE(server.targets.last().contains("DATASET_ID=C1_CP_FGM_SPIN"));
    EXPECT_TRUE(server.targets.last().contains("START_DATE=2001-02-02"));
}

TEST_F(FetchRunTest, ServerErrorsAndTimeoutsAreRetriedWithGrowingWaits) {
    int answered = 0;
    // Calls are counted: the first gets a 503, the second stalls until it times out, and from the
    // third on the real reply is sent.
    ScriptedHttpServer server([&](const QString& target) {
        ++answered;
        if (answered == 1)
            return Response{503, "busy", false};
        if (answered == 2)
            return Response{200, {}, true}; // stalls: the transfer times out
        return archiveAnswer(target);
    });
    FetchOptions o = options(server);
    o.products = {"FGM_SPIN"};
    o.end = o.start.addDays(1);
    // One product over one day is a single step, and the 1 s timeout ends the stall quickly.
    o.timeoutSeconds = 1;
    const Outcome r = fetch(o);
    EXPECT_EQ(r.code, 0) << qPrintable(r.out + r.err);
    EXPECT_EQ(server.targets.size(), 3);
    EXPECT_TRUE(r.err.contains("503")) << qPrintable(r.err);
    // The wait doubles from the 10 ms retryWaitMs: 0.01 s, then 0.02 s.
    EXPECT_TRUE(r.err.contains("trying again in 0.01 s"));
    EXPECT_TRUE(r.err.contains("trying again in 0.02 s"));
    EXPECT_EQ(dataFilesBelow(o.outDir).size(), 1);
}

TEST_F(FetchRunTest, WhatStaysMissingIsListedAndTheExitCodeSaysSo) {
    ScriptedHttpServer server([](const QString& target) {
        const QUrlQuery query{QUrl(target)};
        if (query.queryItemValue("DATASET_ID") == "C1_CP_EFW_L3_P")
            return Response{503, "down", false};
        if (query.queryItemValue("START_DATE").startsWith("2001-02-02"))
            return Response{200, tartest::archiveReply("x", {}), false}; // no data that day
        return archiveAnswer(target);
    });
    FetchOptions o = options(server);
    o.retries = 2;
    const Outcome r = fetch(o);
    EXPECT_EQ(r.code, 1);
    // The potential: first try and two retries on each day; the rest once.
    EXPECT_EQ(server.targets.size(), 2 * 3 + 4);
    EXPECT_TRUE(r.out.contains("Fetched 2, already present 0, missing 4 of 6"))
        << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("missing: C1_CP_EFW_L3_P 2001-02-01: The archive answered 503"));
    EXPECT_TRUE(
        r.out.contains("missing: C1_CP_FGM_SPIN 2001-02-02: The archive delivered no data"));
    EXPECT_EQ(dataFilesBelow(o.outDir).size(), 2);

    // Once the archive has everything, a second run fetches only what was missing.
    ScriptedHttpServer healed(archiveAnswer);
    const Outcome again = fetch(options(healed));
    EXPECT_EQ(again.code, 0);
    // Only the four missing steps are requested again.
    EXPECT_EQ(healed.targets.size(), 4);
}

// When nothing at all came, the summary does not point at a folder of files.
TEST_F(FetchRunTest, NothingFetchedSaysSoInsteadOfWhereTheFilesAre) {
    // Every request gets a 503 and retries is 0, so all six steps fail after one try each.
    ScriptedHttpServer server([](const QString&) { return Response{503, "down", false}; });
    FetchOptions o = options(server);
    o.retries = 0;
    const Outcome r = fetch(o);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("Fetched 0, already present 0, missing 6 of 6"))
        << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("No files were fetched into ")) << qPrintable(r.out);
    EXPECT_FALSE(r.out.contains("Files are in")) << qPrintable(r.out);
    EXPECT_FALSE(r.out.contains("Compute the moments with")) << qPrintable(r.out);
    EXPECT_TRUE(dataFilesBelow(o.outDir).isEmpty());
}

// One data set's reply is broken or hostile while the others are good: the good files are kept
// and named in the moments command, the broken one is reported by data set, day and reason,
// nothing of it stays on disk, and the exit code says something is missing.
TEST_F(FetchRunTest, ABadReplyForOneDataSetKeepsTheOthersAndNamesIt) {
    // Only this data set's reply is replaced in each case; the other data sets are answered
    // normally.
    const QString efw = "C1_CP_EFW_L3_P";
    const QByteArray good =
        tartest::archiveReply(efw, {{fileNameFor(efw, "20010201"), QByteArray(20000, 'e')}});
    // The hand-built tars place their entries under this folder prefix.
    const QString top = "CSA_Download_1/" + efw + "/";
    struct Case {
        const char* what;
        QByteArray reply;
        const char* reason;
    };
    // The four replies: the first half of a good compressed reply, a tar with a symbolic link
    // entry, a tar with an entry that climbs out through "..", and an HTML page. Each comes with
    // the reason text the summary must contain.
    const Case cases[] = {
        {"truncated tgz", good.left(good.size() / 2), "truncated or corrupt"},
        {"link entry",
         tartest::buildTar({{top + fileNameFor(efw, "20010201"), "e", tartest::Kind::File, {}},
                            {top + "other.cdf", {}, tartest::Kind::Symlink, "/etc/passwd"}}),
         "link entry"},
        {"parent entry",
         tartest::buildTar({{top + fileNameFor(efw, "20010201"), "e", tartest::Kind::File, {}},
                            {top + "../../../../escaped.cdf", "x", tartest::Kind::File, {}}}),
         "outside its folder"},
        {"error page", "<html><body>Internal failure</body></html>", "error page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHttpServer server([&](const QString& target) {
            if (QUrlQuery(QUrl(target)).queryItemValue("DATASET_ID") == efw)
                return Response{200, c.reply, false};
            return archiveAnswer(target);
        });
        QTemporaryDir run;
        FetchOptions o = options(server);
        // One day leaves three steps: two fetched and one missing.
        o.end = o.start.addDays(1);
        o.outDir = run.filePath("data");
        const Outcome r = fetch(o);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.contains("Fetched 2, already present 0, missing 1 of 3"))
            << qPrintable(r.out);
        EXPECT_TRUE(r.out.contains("missing: " + efw + " 2001-02-01: ")) << qPrintable(r.out);
        EXPECT_TRUE(r.out.contains(QLatin1String(c.reason))) << qPrintable(r.out);
        EXPECT_EQ(
            dataFilesBelow(o.outDir),
            (QStringList{"C1_CP_FGM_SPIN/" + fileNameFor("C1_CP_FGM_SPIN", "20010201"),
                         "C1_CP_TRN_3DXPH_PSD/" + fileNameFor("C1_CP_TRN_3DXPH_PSD", "20010201")}));
        // Nothing of the broken reply: no file, no staging folder, no completion record.
        QDirIterator left(o.outDir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (left.hasNext()) {
            const QString path = QDir(o.outDir).relativeFilePath(left.next());
            EXPECT_FALSE(path.contains(efw + "/") || path.contains(".csa-")) << qPrintable(path);
        }
        // The climbing entry must leave nothing beside the output folder.
        EXPECT_FALSE(QFile::exists(run.filePath("escaped.cdf")));
        // The good files still make the day's moments command.
        QString command;
        for (const QString& line : r.out.split('\n')) {
            if (line.contains("toranmoments -o "))
                command = line;
        }
        EXPECT_TRUE(command.contains(fileNameFor("C1_CP_TRN_3DXPH_PSD", "20010201")))
            << qPrintable(r.out);
        EXPECT_TRUE(command.contains(fileNameFor("C1_CP_FGM_SPIN", "20010201")));
        EXPECT_FALSE(command.contains(efw));

        // Once the archive answers well, only the broken data set is asked for again.
        ScriptedHttpServer healed(archiveAnswer);
        // Copying o keeps the same output folder, so the first run's completion records still
        // count.
        FetchOptions again = o;
        again.archive = QUrl(QString("http://127.0.0.1:%1").arg(healed.port()));
        EXPECT_EQ(fetch(again).code, 0);
        // Only the broken data set is asked for again.
        ASSERT_EQ(healed.targets.size(), 1);
        EXPECT_TRUE(healed.targets[0].contains("DATASET_ID=" + efw));
    }
}

TEST(FetchCommand, HelpVersionAndBadOptions) {
    struct Case {
        QStringList args;
        int code;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: toranmoments-fetch", ""},
        {{"-h"}, 0, "--products LIST", ""},
        {{"--version"}, 0, "toranmoments-fetch 0.7.4.6", ""},
        {{"--start", "yesterday"}, 1, "", "ERROR: --start takes an ISO 8601 time, not yesterday"},
    };
    for (const Case& c : cases) {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        // runFetch returns the exit code and writes help and version text to out and errors to
        // err.
        EXPECT_EQ(runFetch(c.args, out, err), c.code);
        out.flush();
        err.flush();
        EXPECT_TRUE(outText.contains(QLatin1String(c.out))) << qPrintable(outText);
        EXPECT_TRUE(errText.contains(QLatin1String(c.err))) << qPrintable(errText);
    }
}

TEST_F(FetchRunTest, ListPrintsTheInventoryAndFlagsEmptyProducts) {
    // Targets are percent-decoded before matching the data set id. A CSV with only its header line
    // means the product has no data in the interval.
    ScriptedHttpServer server([](const QString& target) {
        if (QUrl::fromPercentEncoding(target.toLatin1()).contains("C1_CP_FGM_SPIN"))
            return Response{200, "start_time,end_time,num_instances\n", false};
        return Response{200,
                        "start_time,end_time,num_instances\n"
                        "2001-02-01 00:00:00,2001-02-02 00:00:00,21000\n",
                        false};
    });
    FetchOptions o = options(server);
    o.products = {"3DXPH", "FGM_SPIN"};
    o.listOnly = true;
    const Outcome r = fetch(o);
    // The exit code is 1 because one product has nothing in the interval.
    EXPECT_EQ(r.code, 1); // the field has nothing
    EXPECT_TRUE(
        r.out.contains("C1_CP_TRN_3DXPH_PSD  2001-02-01T00:00:00Z  2001-02-02T00:00:00Z  21000"))
        << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("C1_CP_FGM_SPIN  no data in this interval"));
    // Listing only must not create the output folder.
    EXPECT_FALSE(QDir(o.outDir).exists());
}
