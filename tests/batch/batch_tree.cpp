/*
 * Builds and inspects generated archives for the batch tests. writeDay fills a folder with
 * synthetic products of one spacecraft on one day of February 2001, and writeSecondVersion copies
 * a file under a _V02 name. runBatch and runMoments run the built programs as child processes with
 * their output channels merged. linesWithoutGenerationDate and filesBelow turn the results into
 * lists that two runs can compare. The functions share no state, so each call stands alone.
 */
#include "batch_tree.h"

#include "support/test_paths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace batchtest {

// The day is taken in UTC, so the result does not depend on the machine's time zone: day 1 gives
// 980985600000.
qint64 februaryDay(int day) {
    return QDateTime(QDate(2001, 2, day), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

synth::SynthOutputs writeDay(const QString& folder, int spacecraft, int day, int spins,
                             std::vector<synth::Product> products, synth::OutputFormat format) {
    synth::SynthConfig config;
    config.spacecraft = spacecraft;
    config.startMillis = februaryDay(day);
    config.spins = spins;
    config.format = format;
    // The seed depends only on spacecraft and day, so a pair gives the same data on every run and
    // different pairs differ: spacecraft 2 on day 3 seeds 203.
    config.seed = uint64_t(100 * spacecraft + day);
    // An empty list leaves config.products as SynthConfig sets it.
    if (!products.empty())
        config.products = products;
    synth::SynthOutputs files;
    QString error;
    // EXPECT rather than ASSERT lets the function still return; the test is marked failed and the
    // caller gets whatever writeProducts filled in.
    EXPECT_EQ(synth::writeProducts(config, folder, &files, &error), 100) << error.toStdString();
    return files;
}

QString writeSecondVersion(const QString& path) {
    QString second = path;
    // Every "_V01." becomes "_V02."; a path without it stays equal, which the EXPECT_NE below
    // reports.
    second.replace(QStringLiteral("_V01."), QStringLiteral("_V02."));
    EXPECT_NE(second, path);
    EXPECT_TRUE(QFile::copy(path, second));
    return second;
}

QString momentsProgram() {
    return toran::test::binaryDir() + QStringLiteral("/bin/toranmoments");
}

QString batchProgram() {
    return toran::test::binaryDir() + QStringLiteral("/bin/toranmoments-batch");
}

int runBatch(const QStringList& arguments, QString* output, const QStringList& environment) {
    QProcess process;
    // Merged channels let readAll below return the error output too, interleaved as written.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!environment.isEmpty()) {
        // The given variables are added to the inherited environment instead of replacing it, so
        // PATH and the rest still reach the program.
        QStringList all = QProcess::systemEnvironment();
        all << environment;
        process.setEnvironment(all);
    }
    process.start(batchProgram(), arguments);
    // A timeout of -1 waits without limit.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) {
        ADD_FAILURE() << "cannot run " << batchProgram().toStdString();
        return -1;
    }
    const QString text = QString::fromUtf8(process.readAll());
    if (output != nullptr)
        *output = text;
    // A crash gives -2 instead of an exit code, distinct from the -1 of a program that never ran.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

int runMoments(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(momentsProgram(), arguments);
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1))
        return -1;
    return process.exitCode();
}

QStringList linesWithoutGenerationDate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    bool inGenerationDate = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        // The flag is set before the keep check and cleared after it, so the START_META and
        // END_META lines and everything between them are dropped.
        if (line.startsWith(QLatin1String("START_META = GENERATION_DATE")))
            inGenerationDate = true;
        if (!inGenerationDate)
            lines << line;
        if (line.startsWith(QLatin1String("END_META = GENERATION_DATE")))
            inGenerationDate = false;
    }
    return lines;
}

QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace batchtest
