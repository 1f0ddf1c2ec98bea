/*
 * Maps each per-user default to a boolean store key through tables of member pointers, so loading,
 * saving and listing keys walk the same tables in the same order. Moment include and plot keys
 * come from the moment catalogue, while the filter, format and plot-switch keys are local tables.
 * Loading overwrites a field only when its key is found. The overloads without a store open the
 * native per-user store under the program's names.
 */
#include "app/cli/persisted_defaults.h"

#include "app/cli/application_identity.h"
#include "app/cli/moment_catalogue.h"

#include <QSettings>

namespace {

// Binds one store key to one boolean of OutputFilters; loadKeys and saveKeys reach the field as
// record.*field.
struct FilterKey {
    const char* key;
    bool OutputFilters::*field;
};
struct SwitchKey {
    const char* key;
    bool sPML::*field;
};

// The key text, not the field name, is what the store holds: stats is kept under out-filt/counts
// and dataStream under out-filt/datas.
constexpr FilterKey kFilterKeys[] = {{"out-filt/quality", &OutputFilters::quality},
                                     {"out-filt/whi", &OutputFilters::whi},
                                     {"out-filt/efw", &OutputFilters::efw},
                                     {"out-filt/counts", &OutputFilters::stats},
                                     {"out-filt/datas", &OutputFilters::dataStream}};

constexpr const char* kCdfOutputKey = "out-format/cdf";

// The plot window's two switches, kept before its moment boxes.
constexpr SwitchKey kPlotSwitchKeys[] = {{"plot-mom/on-off", &sPML::on},
                                         {"plot-mom/spectro", &sPML::includeSpectrogram}};

// A key counts as present when its integer reading differs from this default; a stored boolean
// reads as 0 or 1, never as this.
constexpr int kMissingKey = 11;

// Reads the key twice: first with 11 as the fallback, to tell an absent key from a present one,
// then as a boolean. An absent key returns 11, so value is left untouched.
void loadKey(QSettings& store, const QString& key, bool& value) {
    if (store.value(key, kMissingKey).toInt() != kMissingKey)
        value = store.value(key).toBool();
}

template <class Record, class Table>
void loadKeys(QSettings& store, Record& record, const Table& table) {
    for (const auto& entry : table)
        loadKey(store, QLatin1String(entry.key), record.*(entry.field));
}

template <class Record, class Table>
void saveKeys(QSettings& store, const Record& record, const Table& table) {
    for (const auto& entry : table)
        store.setValue(QLatin1String(entry.key), record.*(entry.field));
}

// Walks the moments with a store key in the given selection: every moment for the file's
// includes, those with a plot panel for the plot boxes.
template <class Visit> void forIncludeKeys(Visit visit) {
    for (const MomentEntry& entry : kMomentCatalogue)
        visit(includeStoreKey(entry), entry.write);
}
// The two switches come first, then only drawn entries, so pressure gets no plot key; saving,
// loading and the key list all share this order.
template <class Visit> void forPlotKeys(Visit visit) {
    for (const SwitchKey& entry : kPlotSwitchKeys)
        visit(QString(QLatin1String(entry.key)), entry.field);
    for (const MomentEntry& entry : kMomentCatalogue)
        if (entry.drawn)
            visit(plotStoreKey(entry), entry.plot);
}

// Built fresh on each call from the identity constants, so the store does not depend on the names
// set on the application object.
QSettings programStore() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     PersistedDefaultsStore::organizationName(),
                     PersistedDefaultsStore::applicationName());
}

} // namespace

// Only density, velocity and temperature and the plot switch are set here; every other flag keeps
// what sWML and sPML give it.
PersistedDefaults::PersistedDefaults() {
    include.n = include.v = include.t = true;
    plot.on = true;
    plot.n = plot.v = plot.t = true;
}

QString PersistedDefaultsStore::applicationName() {
    return QLatin1String(kApplicationName);
}

QString PersistedDefaultsStore::organizationName() {
    return QLatin1String(kOrganizationName);
}

void loadPersistedDefaults(QSettings& store, PersistedDefaults& defaults) {
    // Each key is read on its own, so a store holding only the output keys updates just those
    // fields and leaves the plot selection as constructed.
    forIncludeKeys([&](const QString& key, bool sWML::*field) {
        loadKey(store, key, defaults.include.*field);
    });
    loadKeys(store, defaults.filters, kFilterKeys);
    loadKey(store, QLatin1String(kCdfOutputKey), defaults.cdfOutput);
    forPlotKeys(
        [&](const QString& key, bool sPML::*field) { loadKey(store, key, defaults.plot.*field); });
}

void loadPersistedDefaults(PersistedDefaults& defaults) {
    QSettings store = programStore();
    loadPersistedDefaults(store, defaults);
}

void saveOutputDefaults(QSettings& store, const sWML& include, const OutputFilters& filters,
                        bool cdfOutput) {
    // Every include flag is written, false ones too, so a later load replaces the whole include
    // selection.
    forIncludeKeys(
        [&](const QString& key, bool sWML::*field) { store.setValue(key, include.*field); });
    saveKeys(store, filters, kFilterKeys);
    store.setValue(QLatin1String(kCdfOutputKey), cdfOutput);
}

void saveOutputDefaults(const sWML& include, const OutputFilters& filters, bool cdfOutput) {
    QSettings store = programStore();
    saveOutputDefaults(store, include, filters, cdfOutput);
}

void savePlotDefaults(QSettings& store, const sPML& plot) {
    // Pressure has no plot key, so its plot flag is never written and a load leaves it unchanged.
    forPlotKeys([&](const QString& key, bool sPML::*field) { store.setValue(key, plot.*field); });
}

void savePlotDefaults(const sPML& plot) {
    QSettings store = programStore();
    savePlotDefaults(store, plot);
}

// Lists the names alone, without opening any store, in the same order that saving writes them.
QStringList persistedDefaultsKeys() {
    QStringList keys;
    forIncludeKeys([&](const QString& key, bool sWML::*) { keys << key; });
    for (const auto& entry : kFilterKeys)
        keys << QLatin1String(entry.key);
    keys << QLatin1String(kCdfOutputKey);
    forPlotKeys([&](const QString& key, bool sPML::*) { keys << key; });
    return keys;
}
