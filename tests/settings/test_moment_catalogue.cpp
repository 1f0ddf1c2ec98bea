#include "app/cli/moment_catalogue.h"
#include "app/cli/persisted_defaults.h"
#include "app/cli/settings_document.h"
#include "app/cli/settings_request.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The moments switched on in a write selection, by catalogue name.
std::set<std::string> writtenNames(const sWML& w) {
    std::set<std::string> names;
    for (const MomentEntry& moment : kMomentCatalogue)
        if (w.*(moment.write))
            names.insert(moment.name);
    return names;
}

// Every write-selection flag a user can choose, named by hand: the catalogue must reach each one.
int chosenFlagCount(const sWML& w) {
    const bool flags[] = {w.n,     w.v,     w.q,     w.h,     w.t,     w.p,     w.vpara,
                          w.vperp, w.tpara, w.tperp, w.qpara, w.qperp, w.hpara, w.hperp,
                          w.j,     w.jpara, w.jperp, w.b,     w.scp};
    int count = 0;
    for (bool flag : flags)
        count += flag ? 1 : 0;
    return count;
}

} // namespace

TEST(MomentCatalogue, NamesAndFieldsAreDistinctAndCoverEverySelectableMoment) {
    std::set<std::string> names;
    sWML all;
    for (const MomentEntry& moment : kMomentCatalogue) {
        EXPECT_TRUE(names.insert(moment.name).second) << moment.name;
        EXPECT_FALSE(all.*(moment.write)) << moment.name << " shares its field";
        all.*(moment.write) = true;
        EXPECT_NE(QString::fromLatin1(moment.outputLabel), QString()) << moment.name;
        EXPECT_EQ(findMoment(QString::fromLatin1(moment.name)), &moment);
    }
    EXPECT_EQ(chosenFlagCount(all), static_cast<int>(kMomentCount));
    // The magnitudes are derived for plotting; nobody chooses them.
    EXPECT_FALSE(all.v_mag || all.jperp_mag);
    EXPECT_EQ(findMoment(u"pressure"), nullptr);
}

// One moment chosen alone travels through a written settings file and its run request, and
// through the per-user store, to its own field and nothing else.
TEST(MomentCatalogue, EachMomentAloneRoundTripsThroughSettingsFileAndStore) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const MomentEntry& moment : kMomentCatalogue) {
        SCOPED_TRACE(moment.name);
        ToranmomentsParser chosen;
        chosen.*(moment.setting) = 1;
        const QString text = settingsDocumentText(chosen);
        EXPECT_TRUE(text.contains(QLatin1StringView(moment.name) + QStringLiteral("=\"1\"")));

        ToranmomentsParser read;
        ASSERT_TRUE(read.parse(text.toUtf8())) << read.errorString().toStdString();
        RunRequest request;
        applySettingsToRequest(read, request);
        EXPECT_EQ(writtenNames(request.WML), std::set<std::string>{moment.name});
        EXPECT_EQ(chosenFlagCount(request.WML), 1);

        QSettings store(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        store.clear();
        sWML include;
        include.*(moment.write) = true;
        saveOutputDefaults(store, include, OutputFilters{});
        EXPECT_TRUE(store.value(includeStoreKey(moment)).toBool());
        PersistedDefaults loaded;
        loadPersistedDefaults(store, loaded);
        EXPECT_EQ(writtenNames(loaded.include), std::set<std::string>{moment.name});
    }
}
