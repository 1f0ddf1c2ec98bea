/*
 * Locates the source and build roots, the optional shared fixtures, and scratch folders kept until
 * the process exits.
 */
#include "support/test_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace toran::test {

QString sourceDir() {
    return QStringLiteral(TORAN_SOURCE_DIR);
}
QString binaryDir() {
    return QStringLiteral(TORAN_BINARY_DIR);
}

// A non-empty TORAN_SHARED_DIR wins; otherwise a source root of /a/toran gives /a/shared once
// cleanPath folds the "..".
QString sharedDir() {
    const QByteArray env = qgetenv("TORAN_SHARED_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir::cleanPath(sourceDir() + QStringLiteral("/../shared"));
}

QString fixturesDir() {
    return sharedDir() + QStringLiteral("/fixtures");
}

bool haveFixtures() {
    return QFileInfo(fixturesDir()).isDir();
}

QString scratchDir(const QString& name) {
    // The static map owns each QTemporaryDir, so its folder lasts until exit; the XXXXXX suffix
    // keeps repeated names apart.
    static std::map<QString, std::unique_ptr<QTemporaryDir>> dirs;
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/toran-") + name +
                                               QStringLiteral("-XXXXXX"));
    const QString path = dir->path();
    dirs[path] = std::move(dir);
    return path;
}

} // namespace toran::test
