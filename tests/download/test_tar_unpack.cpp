/*
 * Checks unpackTar, which unpacks a gzip-compressed or plain tar file into a staging folder, fills
 * a list of the file paths it wrote and returns 100 on success or -100 with an error text.
 * Archives come from tartest::buildTar and are written to a fresh temporary folder per case. The
 * tests check contents, refusal of entries that could write outside staging or are links, and
 * damaged streams. They also try each of the three ArchiveLimits caps, then run the same archives
 * with the ratio cap raised.
 */
#include "download/tar_unpack.h"
#include "tar_builder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tartest::Kind;
using tartest::Member;

namespace {

// Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function returning a value;
// the path is returned either way.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QStringList filesBelow(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Gives an empty array for a missing file, so an empty result cannot tell a missing file from an
// empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(TarUnpack, GzipAndPlainTarUnpackWithTheirFoldersAndContents) {
    const QByteArray big(300000, 'x'); // several read blocks
    // The folder entry "top" is not listed in the result. Only files are listed, by path relative
    // to staging, including the zero-length one.
    const QList<Member> members{{"top", {}, Kind::Folder, {}},
                                {"top/C1_CP_FGM_SPIN/a.cdf", "alpha", Kind::File, {}},
                                {"top/C1_CP_FGM_SPIN/b.cef", big, Kind::File, {}},
                                {"top/empty.txt", {}, Kind::File, {}}};
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain tar" : "gzip tar");
        QTemporaryDir work;
        // The plain tar is also named .tar.gz, so unpackTar has to tell the two apart by content.
        const QString archive = writeFile(work, "reply.tar.gz", tartest::buildTar(members, plain));
        const QString staging = work.filePath("staging");
        QStringList files;
        QString error;
        ASSERT_EQ(unpackTar(archive, staging, ArchiveLimits(), &files, &error), 100)
            << qPrintable(error);
        EXPECT_EQ(files, (QStringList{"top/C1_CP_FGM_SPIN/a.cdf", "top/C1_CP_FGM_SPIN/b.cef",
                                      "top/empty.txt"}));
        EXPECT_EQ(readAll(staging + "/top/C1_CP_FGM_SPIN/a.cdf"), "alpha");
        EXPECT_EQ(readAll(staging + "/top/C1_CP_FGM_SPIN/b.cef"), big);
    }
}

TEST(TarUnpack, HostileOrBrokenArchivesAreRefusedWithAReason) {
    const QByteArray good =
        tartest::buildTar({{"top/a.cdf", QByteArray(5000, 'a'), Kind::File, {}},
                           {"top/b.cdf", QByteArray(5000, 'b'), Kind::File, {}}});
    // XORs 40 bytes from offset 20 with 0x5a, damaging the compressed stream while keeping its
    // length.
    QByteArray corrupt = good;
    for (qsizetype i = 20; i < 60; ++i)
        corrupt[i] = char(corrupt[i] ^ 0x5a);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    // Names with ".." or a leading "/", and any symbolic or hard link, refuse the whole archive
    // even after a good member. A stream cut in half, a stream missing its last four bytes (the
    // size field of the gzip trailer) and a non-archive reply each give their own reason.
    const Case cases[] = {
        {"parent escape", tartest::buildTar({{"top/../../evil.cdf", "x", Kind::File, {}}}),
         "outside its folder"},
        {"absolute name", tartest::buildTar({{"/tmp/evil.cdf", "x", Kind::File, {}}}),
         "outside its folder"},
        {"symbolic link",
         tartest::buildTar({{"top/a.cdf", "x", Kind::File, {}},
                            {"top/link.cdf", {}, Kind::Symlink, "/etc/passwd"}}),
         "link entry"},
        {"hard link",
         tartest::buildTar(
             {{"top/a.cdf", "x", Kind::File, {}}, {"top/b.cdf", {}, Kind::Hardlink, "top/a.cdf"}}),
         "link entry"},
        {"truncated gzip", good.left(good.size() / 2), "truncated or corrupt"},
        {"gzip trailer cut", good.left(good.size() - 4), "truncated or corrupt"},
        {"corrupt gzip", corrupt, "truncated or corrupt"},
        {"error page", "<html><body>Service unavailable</body></html>", "does not open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir work;
        const QString archive = writeFile(work, "reply.tar.gz", c.bytes);
        QStringList files;
        QString error;
        EXPECT_EQ(unpackTar(archive, work.filePath("staging"), ArchiveLimits(), &files, &error),
                  -100);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << qPrintable(error);
        // Nothing escaped the staging folder: the work folder holds only the archive and staging.
        for (const QString& file : filesBelow(work.path()))
            EXPECT_TRUE(file == archive || file.startsWith(work.filePath("staging/")))
                << qPrintable(file);
        // Resolved from staging, "top/../../evil.cdf" would land at work/evil.cdf, so this is
        // where an escape would show.
        EXPECT_FALSE(QFile::exists(work.filePath("evil.cdf")));
    }
}

TEST(TarUnpack, EachLimitStopsTheUnpacking) {
    // Zeros inflate about a thousandfold, far above the ratio limit, once past its floor.
    const QByteArray zeros(4 << 20, '\0');
    // Three one-byte files, one more than the maxEntries of 2 below.
    const QList<Member> many{{"a.cdf", "1", Kind::File, {}},
                             {"b.cdf", "2", Kind::File, {}},
                             {"c.cdf", "3", Kind::File, {}}};
    struct Case {
        const char* what;
        QList<Member> members;
        ArchiveLimits limits;
        const char* reason;
    };
    // Each case lowers one cap: 3 entries against 2, a 1500-byte file against 1000 bytes, and 4
    // MiB of zeros against a ratio of 50.
    ArchiveLimits fewEntries;
    fewEntries.maxEntries = 2;
    ArchiveLimits smallTotal;
    smallTotal.maxUnpackedBytes = 1000;
    ArchiveLimits lowRatio;
    lowRatio.maxInflateRatio = 50;
    const Case cases[] = {
        {"entries", many, fewEntries, "more than 2 entries"},
        {"unpacked total",
         {{"a.cdf", QByteArray(1500, 'q'), Kind::File, {}}},
         smallTotal,
         "more than 1000 bytes"},
        {"inflate ratio", {{"bomb.cdf", zeros, Kind::File, {}}}, lowRatio, "inflates more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir work;
        const QString archive = writeFile(work, "reply.tar.gz", tartest::buildTar(c.members));
        QStringList files;
        QString error;
        EXPECT_EQ(unpackTar(archive, work.filePath("staging"), c.limits, &files, &error), -100);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << qPrintable(error);
    }
    // The same archives pass with the limits lifted (deflate never inflates 2000-fold).
    ArchiveLimits lifted;
    // Only the ratio is raised to 2000. The other caps keep their defaults, which must admit three
    // entries, 1500 bytes and 4 MiB for these cases to pass.
    lifted.maxInflateRatio = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir work;
        const QString archive = writeFile(work, "reply.tar.gz", tartest::buildTar(c.members));
        QStringList files;
        QString error;
        EXPECT_EQ(unpackTar(archive, work.filePath("staging"), lifted, &files, &error), 100)
            << qPrintable(error);
    }
}
