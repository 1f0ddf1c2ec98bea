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

using Response = ScriptedHttpServer::Response;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    EXPECT_TRUE(done.wait(120000)) << qPrintable(program);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

TEST(FetchThenMoments, FetchedFilesRunAsTheFetchCommandSays) {
    // An archive of one generated day: every product of a run, as the archive would pack it.
    synth::SynthConfig config;
    config.spins = 40;
    config.variation = 0.0;
    const QString generated = toran::test::scratchDir("fetch_e2e_source");
    synth::SynthOutputs files;
    QString error;
    ASSERT_EQ(synth::writeProducts(config, generated, &files, &error), 100) << qPrintable(error);
    QMap<QString, QString> byDataset;
    for (const QString& path : files.all)
        byDataset.insert(QFileInfo(path).fileName().section("__", 0, 0), path);
    ASSERT_EQ(byDataset.size(), 5);

    ScriptedHttpServer archive([&](const QString& target) {
        const QUrlQuery query{QUrl(target)};
        const QString id = query.queryItemValue("DATASET_ID");
        const bool ourDay = query.queryItemValue("START_DATE") == "2001-02-01T00:00:00Z";
        if (!byDataset.contains(id) || !ourDay)
            return Response{200, tartest::archiveReply(id, {}), false};
        const QString path = byDataset.value(id);
        return Response{
            200, tartest::archiveReply(id, {{QFileInfo(path).fileName(), readAll(path)}}), false};
    });

    const QString bin = toran::test::binaryDir() + "/bin/";
    const QString out = toran::test::scratchDir("fetch_e2e_fetched");
    const Finished fetched =
        runProgram(bin + "toranmoments-fetch",
                   {"--archive", QString("http://127.0.0.1:%1").arg(archive.port()), "--start",
                    "2001-02-01", "--format", "cef", "--out", out});
    ASSERT_EQ(fetched.code, 0) << qPrintable(fetched.out + fetched.err);
    EXPECT_EQ(archive.targets.size(), 5);
    for (const QString& id : byDataset.keys()) {
        const QString landed = out + "/" + id + "/" + QFileInfo(byDataset[id]).fileName();
        EXPECT_EQ(readAll(landed), readAll(byDataset[id])) << qPrintable(landed);
    }

    QString command;
    for (const QString& line : fetched.out.split('\n')) {
        if (line.trimmed().startsWith("toranmoments -o "))
            command = line.trimmed();
    }
    ASSERT_FALSE(command.isEmpty()) << qPrintable(fetched.out);
    QStringList words = command.split(' ', Qt::SkipEmptyParts);
    words.removeFirst();
    const Finished moments = runProgram(bin + "toranmoments", words);
    EXPECT_EQ(moments.code, 0) << qPrintable(moments.out + moments.err);
    EXPECT_TRUE(moments.out.contains(QString("Done, written %1 records").arg(config.spins)))
        << qPrintable(moments.out + moments.err);
    EXPECT_TRUE(QFile::exists(out + "/moments_20010201.cef"));
}
