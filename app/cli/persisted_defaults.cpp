#include "app/cli/persisted_defaults.h"

#include "app/cli/application_identity.h"

#include <QSettings>

namespace {

struct IncludeKey {
    const char* key;
    bool sWML::*field;
};
struct FilterKey {
    const char* key;
    bool OutputFilters::*field;
};
struct PlotKey {
    const char* key;
    bool sPML::*field;
};

constexpr IncludeKey kIncludeKeys[] = {
    {"out-incl/n", &sWML::n},         {"out-incl/v", &sWML::v},
    {"out-incl/vpara", &sWML::vpara}, {"out-incl/vperp", &sWML::vperp},
    {"out-incl/q", &sWML::q},         {"out-incl/qpara", &sWML::qpara},
    {"out-incl/qperp", &sWML::qperp}, {"out-incl/h", &sWML::h},
    {"out-incl/hpara", &sWML::hpara}, {"out-incl/hperp", &sWML::hperp},
    {"out-incl/p", &sWML::p},         {"out-incl/t", &sWML::t},
    {"out-incl/tpara", &sWML::tpara}, {"out-incl/tperp", &sWML::tperp},
    {"out-incl/j", &sWML::j},         {"out-incl/jpara", &sWML::jpara},
    {"out-incl/jperp", &sWML::jperp}, {"out-incl/b", &sWML::b},
    {"out-incl/scp", &sWML::scp}};

constexpr FilterKey kFilterKeys[] = {{"out-filt/quality", &OutputFilters::quality},
                                     {"out-filt/whi", &OutputFilters::whi},
                                     {"out-filt/efw", &OutputFilters::efw},
                                     {"out-filt/counts", &OutputFilters::stats},
                                     {"out-filt/datas", &OutputFilters::dataStream}};

constexpr PlotKey kPlotKeys[] = {
    {"plot-mom/on-off", &sPML::on},   {"plot-mom/spectro", &sPML::includeSpectrogram},
    {"plot-mom/n", &sPML::n},         {"plot-mom/v", &sPML::v},
    {"plot-mom/q", &sPML::q},         {"plot-mom/h", &sPML::h},
    {"plot-mom/vpara", &sPML::vpara}, {"plot-mom/vperp", &sPML::vperp},
    {"plot-mom/qpara", &sPML::qpara}, {"plot-mom/qperp", &sPML::qperp},
    {"plot-mom/hpara", &sPML::hpara}, {"plot-mom/hperp", &sPML::hperp},
    {"plot-mom/t", &sPML::t},         {"plot-mom/tpara", &sPML::tpara},
    {"plot-mom/tperp", &sPML::tperp}, {"plot-mom/j", &sPML::j},
    {"plot-mom/jpara", &sPML::jpara}, {"plot-mom/jperp", &sPML::jperp},
    {"plot-mom/b", &sPML::b},         {"plot-mom/scp", &sPML::scp}};

// A key counts as present when its integer reading differs from this default; a stored boolean
// reads as 0 or 1, never as this.
constexpr int kMissingKey = 11;

template <class Record, class Table>
void loadKeys(QSettings& store, Record& record, const Table& table) {
    for (const auto& entry : table) {
        const QString key = QLatin1String(entry.key);
        if (store.value(key, kMissingKey).toInt() != kMissingKey)
            record.*(entry.field) = store.value(key).toBool();
    }
}

template <class Record, class Table>
void saveKeys(QSettings& store, const Record& record, const Table& table) {
    for (const auto& entry : table)
        store.setValue(QLatin1String(entry.key), record.*(entry.field));
}

QSettings programStore() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     PersistedDefaultsStore::organizationName(),
                     PersistedDefaultsStore::applicationName());
}

} // namespace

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
    loadKeys(store, defaults.include, kIncludeKeys);
    loadKeys(store, defaults.filters, kFilterKeys);
    loadKeys(store, defaults.plot, kPlotKeys);
}

void loadPersistedDefaults(PersistedDefaults& defaults) {
    QSettings store = programStore();
    loadPersistedDefaults(store, defaults);
}

void saveOutputDefaults(QSettings& store, const sWML& include, const OutputFilters& filters) {
    saveKeys(store, include, kIncludeKeys);
    saveKeys(store, filters, kFilterKeys);
}

void saveOutputDefaults(const sWML& include, const OutputFilters& filters) {
    QSettings store = programStore();
    saveOutputDefaults(store, include, filters);
}

void savePlotDefaults(QSettings& store, const sPML& plot) {
    saveKeys(store, plot, kPlotKeys);
}

void savePlotDefaults(const sPML& plot) {
    QSettings store = programStore();
    savePlotDefaults(store, plot);
}

QStringList persistedDefaultsKeys() {
    QStringList keys;
    for (const auto& entry : kIncludeKeys)
        keys << QLatin1String(entry.key);
    for (const auto& entry : kFilterKeys)
        keys << QLatin1String(entry.key);
    for (const auto& entry : kPlotKeys)
        keys << QLatin1String(entry.key);
    return keys;
}
