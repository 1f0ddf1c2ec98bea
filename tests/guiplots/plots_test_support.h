#pragma once

#include <QSettings>
#include <QString>
#include <functional>

namespace toran::test {

// The program's per-user defaults store (in the tests, a private folder).
QSettings programStore();

// Runs the event loop until condition holds or timeoutMs pass; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 60000);

// Generated LEEA, HEEA and potential files of a few spins, written once per process into a
// scratch folder.
struct GeneratedInputs {
    QString leea, heea, potential, field, aux;
};
const GeneratedInputs& generatedInputs();

} // namespace toran::test
