/*
 * Helpers for the window suites: programStore opens the native per-user QSettings under the names
 * PersistedDefaultsStore gives, the store the program uses; waitUntil runs the event loop in 10 ms
 * steps until the condition holds or the deadline passes; generatedInputs writes the synthetic
 * products on first call and keeps their paths in a function-local static.
 */
#include "plots_test_support.h"

#include "app/cli/persisted_defaults.h"
#include "support/test_paths.h"
#include "tools/synth/synth_run.h"

#include <QDeadlineTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace toran::test {

QSettings programStore() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     PersistedDefaultsStore::organizationName(),
                     PersistedDefaultsStore::applicationName());
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

const GeneratedInputs& generatedInputs() {
    static const GeneratedInputs inputs = [] {
        synth::SynthConfig config;
        config.spins = 12;
        config.plasma.potential = 5.0;
        config.products = {synth::Product::Leea3d, synth::Product::Heea3d,
                           synth::Product::Potential, synth::Product::Field, synth::Product::Aux};
        synth::SynthOutputs files;
        QString error;
        const int status =
            synth::writeProducts(config, scratchDir(QStringLiteral("gui_inputs")), &files, &error);
        // A failed write is recorded as a non-fatal expectation, and whatever paths were filled
        // are still cached and returned.
        EXPECT_EQ(status, 100) << error.toStdString();
        return GeneratedInputs{files.leea3d, files.heea3d, files.potential, files.field, files.aux};
    }();
    return inputs;
}

} // namespace toran::test
