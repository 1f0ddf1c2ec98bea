/*
 * Runs the fetch program end to end against a local HTTP archive of synthetic products for one
 * day. It checks that each file lands byte for byte in a folder per data set, then runs the
 * moments program with the command the fetch prints. GeneratedDayArchive first writes the
 * products, then keys them by the data-set part of their file names and answers each request from
 * its query. runProgram waits on a signal spy, so the event loop keeps answering requests while
 * the child runs. The second test takes the two commands from the README and runs them through a
 * shell, with the built programs first on the PATH.
 */
#include "download/scripted_http_server.h"
#include "download/tar_builder.h"
#include "support/test_paths.h"
#include "tools/synth/synth_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

using Response = ScriptedHttpServer::Response;

namespace {

// Returns an empty array when the file cannot be opened, so a file that never landed only shows up
// through the equality check against its source.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// code starts at -1, and runProgram also gives -1 for a crash, so a process that did not end
// normally never matches an expected 0.
struct Finished {
    int code = -1;
    QString out;
    QString err;
};

// Runs a built program while this thread's event loop keeps serving the local archive.
Finished runProgram(const QString& program, const QStringList& args) {
    QProcess process;
    QSignalSpy done(&process, &QProcess::finished);
    process.start(program, args);
    // A time-out records a failure but does not return early; the status and whatever output was
    // buffered are still read and returned.
    EXPECT_TRUE(done.wait(120000)) << qPrintable(program);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// A local archive of one generated day (2001-02-01): every product of a run, as the archive
// would pack it; other days and data sets answer with an empty delivery.
class GeneratedDayArchive {
public:
    GeneratedDayArchive(const QString& name, synth::OutputFormat format) {
        // spins is later compared with the "Done, written N records" line, so it sets the record
        // count the moments run must report.
        config.spins = 40;
        config.variation = 0.0;
        config.format = format;
        const QString generated = toran::test::scratchDir(name);
        synth::SynthOutputs files;
        QString error;
        status = synth::writeProducts(config, generated, &files, &error);
        // The EXPECT does not stop construction, so status is kept for the tests to assert again
        // before they use the archive.
        EXPECT_EQ(status, 100) << qPrintable(error);
        for (const QString& path : files.all)
            byDataset.insert(QFileInfo(path).fileName().section("__", 0, 0), path);
        // Five distinct data sets are expected; the tests also expect exactly five requests, one
        // per data set.
        EXPECT_EQ(byDataset.size(), 5);
        // The handler captures this, so the server must not outlive the archive object; server is
        // declared last and is therefore destroyed first.
        server = std::make_unique<ScriptedHttpServer>([this](const QString& target) {
            const QUrlQuery query{QUrl(target)};
            const QString id = query.queryItemValue("DATASET_ID");
            // Only an exact match of the start parameter counts as the generated day; any other
            // spelling of the same time gets the empty delivery.
            const bool ourDay = query.queryItemValue("START_DATE") == "2001-02-01T00:00:00Z";
            // Unknown data sets and other days still get status 200 with an archive that holds no
            // files, so the fetcher sees an empty delivery rather than an error.
            if (!byDataset.contains(id) || !ourDay)
                return Response{200, tartest::archiveReply(id, {}), false};
            const QString path = byDataset.value(id);
            return Response{
                200, tartest::archiveReply(id, {{QFileInfo(path).fileName(), readAll(path)}}),
                false};
        });
    }

    QString url() const { return QString("http://127.0.0.1:%1").arg(server->port()); }

    synth::SynthConfig config;
    // Starts at a value that can never pass the check against 100, so a constructor that did not
    // get as far as generating, or whose generation failed, is refused by the tests' ASSERT.
    int status = -100;
    QMap<QString, QString> byDataset; // data set identifier -> generated file
    std::unique_ptr<ScriptedHttpServer> server;
};

} // namespace

TEST(FetchThenMoments, FetchedFilesRunAsTheFetchCommandSays) {
    const GeneratedDayArchive source("fetch_e2e_source", synth::OutputFormat::Cef);
    ASSERT_EQ(source.status, 100);
    const auto& byDataset = source.byDataset;
    // Held by reference: targets, checked after the fetch, is read from the live server.
    const ScriptedHttpServer& archive = *source.server;
    const synth::SynthConfig& config = source.config;

    const QString bin = toran::test::binaryDir() + "/bin/";
    const QString out = toran::test::scratchDir("fetch_e2e_fetched");
    const Finished fetched =
        runProgram(bin + "toranmoments-fetch",
                   {"--archive", QString("http://127.0.0.1:%1").arg(archive.port()), "--start",
                    "2001-02-01", "--format", "cef", "--out", out});
    ASSERT_EQ(fetched.code, 0) << qPrintable(fetched.out + fetched.err);
    // One recorded request target per data set; a fetch that repeated a request or asked for other
    // days would raise the count.
    EXPECT_EQ(archive.targets.size(), 5);
    for (const QString& id : byDataset.keys()) {
        // The fetcher must put each file in a folder named after its data-set identifier and keep
        // the archive's file name.
        const QString landed = out + "/" + id + "/" + QFileInfo(byDataset[id]).fileName();
        EXPECT_EQ(readAll(landed), readAll(byDataset[id])) << qPrintable(landed);
    }

    QString command;
    // Keeps the last printed line that starts with the moments command and its -o option;
    // trimmed() allows indentation in front of it.
    for (const QString& line : fetched.out.split('\n')) {
        if (line.trimmed().startsWith("toranmoments -o "))
            command = line.trimmed();
    }
    ASSERT_FALSE(command.isEmpty()) << qPrintable(fetched.out);
    // Splitting on single spaces assumes no quoted arguments or paths with spaces; removeFirst
    // drops the program name, which is replaced by the built binary's path.
    QStringList words = command.split(' ', Qt::SkipEmptyParts);
    words.removeFirst();
    const Finished moments = runProgram(bin + "toranmoments", words);
    EXPECT_EQ(moments.code, 0) << qPrintable(moments.out + moments.err);
    // The record count must equal config.spins, the 40 spins generated for the day.
    EXPECT_TRUE(moments.out.contains(QString("Done, written %1 records").arg(config.spins)))
        << qPrintable(moments.out + moments.err);
    // The moments file is expected in the fetch's output folder, so the printed -o must point
    // there.
    EXPECT_TRUE(QFile::exists(out + "/moments_20010201.cef"));
}

// The README's two commands, word for word, run by a shell in a fresh folder with the built
// programs first on the PATH; only the archive's address is added, as the local one.
TEST(FetchThenMoments, TheReadmeExampleFetchesADayAndComputesItsMoments) {
    QFile readme(toran::test::sourceDir() + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(readme.readAll()).split('\n');
    QStringList commands;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Finds the first README line containing the marker, then takes the next two lines
        // indented by four spaces and skips any other lines between them; break stops at that
        // first marker even if fewer than two were found.
        if (!lines[i].contains("in two commands:"))
            continue;
        for (qsizetype j = i + 1; j < lines.size() && commands.size() < 2; ++j) {
            if (lines[j].startsWith("    "))
                commands << lines[j].trimmed();
        }
        break;
    }
    ASSERT_EQ(commands.size(), 2) << "README: the two commands after \"in two commands:\"";
    ASSERT_TRUE(commands[0].startsWith("toranmoments-fetch ")) << qPrintable(commands[0]);
    ASSERT_TRUE(commands[1].startsWith("toranmoments ")) << qPrintable(commands[1]);

    // The default format, CDF, as the example asks for.
    const GeneratedDayArchive source("fetch_readme_source", synth::OutputFormat::Cdf);
    ASSERT_EQ(source.status, 100);
    const QString work = toran::test::scratchDir("fetch_readme_work");
    // Only --archive is appended, after the first command's own options; && runs the moments
    // command only when the fetch exits with 0.
    const QString script = commands[0] + " --archive " + source.url() + " && " + commands[1];

    QProcess shell;
    shell.setWorkingDirectory(work);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Prepending the build's bin folder makes the README's bare program names resolve to the
    // programs just built rather than any installed copy.
    environment.insert("PATH", toran::test::binaryDir() + "/bin:" + environment.value("PATH"));
    shell.setProcessEnvironment(environment);
    QSignalSpy done(&shell, &QProcess::finished);
    // The working directory is a fresh scratch folder, so relative output paths in the README's
    // commands land there.
    shell.start("/bin/sh", {"-c", script});
    ASSERT_TRUE(done.wait(120000));
    const QString output =
        QString::fromLocal8Bit(shell.readAllStandardOutput() + shell.readAllStandardError());
    EXPECT_EQ(shell.exitCode(), 0) << qPrintable(script + "\n" + output);
    // Five requests seen by this local server show that the fetch went to the address that was
    // added, not to a default archive.
    EXPECT_EQ(source.server->targets.size(), 5);
    EXPECT_TRUE(output.contains(QString("Done, written %1 records").arg(source.config.spins)))
        << qPrintable(output);
    // The moments file the example names, where it names it.
    const QString named = commands[1].section(' ', 2, 2);
    // size() is 0 for a missing file, so this fails both when the file is absent and when it is
    // empty; the name is resolved against the shell's working folder.
    EXPECT_TRUE(QFileInfo(QDir(work).filePath(named)).size() > 0) << qPrintable(named);
}
