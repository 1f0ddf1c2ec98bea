/*
 * Implements the window-test helpers. ScriptedDialogs records every dialog request in its public
 * lists and returns scripted answers, and its three choosers take answers from the front of
 * fileAnswers. The other helpers write repeatable synthetic products, empty the program's
 * persisted settings store, wait for a calculation's outcome to be shown, and extract the record
 * lines of a moments file.
 */
#include "gui_test_support.h"

#include "gui/calculate_moments_thread.h"
#include "gui/window.h"
#include "support/test_paths.h"

#include "app/cli/persisted_defaults.h"

#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace guitest {

void ScriptedDialogs::errorBox(QWidget*, const QStringList& texts) {
    errors.push_back(texts);
}

void ScriptedDialogs::informationBox(QWidget*, const QString&, const QStringList& lines) {
    information.push_back(lines);
}

bool ScriptedDialogs::askYesNo(QWidget*, const QString&, const QString& question) {
    questions << question;
    return answerYes;
}

namespace {
// Returns an empty name once the script has run out, so a chooser opened more often than scripted
// gets an empty string instead of failing.
QString nextAnswer(std::deque<QString>& answers) {
    if (answers.empty())
        return QString();
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}
} // namespace

QString ScriptedDialogs::openFileName(QWidget*, const QString& filter) {
    filters << filter;
    return nextAnswer(fileAnswers);
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& filter) {
    filters << filter;
    return nextAnswer(fileAnswers);
}

// The caption goes into filters as well, so filters lists all three kinds of chooser in the order
// they were opened.
QString ScriptedDialogs::directory(QWidget*, const QString& caption) {
    filters << caption;
    return nextAnswer(fileAnswers);
}

synth::SynthOutputs generateProducts(const QString& name, int spins,
                                     std::vector<synth::Product> products) {
    synth::SynthConfig config;
    config.spins = spins;
    config.products = std::move(products);
    // With variation, noise and sun drift zeroed, spins and the product list are the only settings
    // the caller chooses.
    config.variation = 0.0;
    config.noise = 0.0;
    config.sunDrift = 0.0;
    synth::SynthOutputs files;
    QString error;
    EXPECT_EQ(synth::writeProducts(config, toran::test::scratchDir(name), &files, &error), 100)
        << error.toStdString();
    return files;
}

QString settingsDir() {
    // Function-local static: the scratch folder is made on the first call, which comes from main,
    // and every later call returns the same path that QSettings was given.
    static const QString dir = toran::test::scratchDir(QStringLiteral("gui-settings"));
    return dir;
}

void clearProgramStore() {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                    PersistedDefaultsStore::organizationName(),
                    PersistedDefaultsStore::applicationName());
    // sync() writes the cleared state at once, so a Window built next reads no defaults left by an
    // earlier test.
    store.clear();
    store.sync();
}

bool waitForCalculation(Window& window) {
    // The outcome is shown when the thread's last queued signal has been handled, which also
    // enables the button again.
    return QTest::qWaitFor(
        [&window] {
            // The enabled action alone would not do, since it is also enabled before any run
            // starts; the thread test alone can pass before its queued outcome has been handled.
            return !window.calculationThread->isRunning() &&
                   window.generateMomentsAction->isEnabled();
        },
        120000);
}

QStringList dataLines(const QString& path) {
    QFile file(path);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    bool inData = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Header lines before the data-section marker are skipped, the marker itself is not
        // returned, and reading stops at End_of_Data even if lines follow; empty lines inside the
        // data are dropped.
        if (line.startsWith(QLatin1String("DATA_UNTIL"))) {
            inData = true;
            continue;
        }
        if (line == QLatin1String("End_of_Data"))
            break;
        if (inData && !line.isEmpty())
            lines << line;
    }
    return lines;
}

} // namespace guitest
