/*
 * Implements the test helpers. writeMomentsFile runs the caller's writes between open and close on
 * a moments.cef file in a scratch folder, and checks the status of each step. readWholeFile then
 * returns the file's text.
 */
#include "written_file.h"

#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace toran::test {

QString readWholeFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives a null QString instead of failing the test.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

QString writeMomentsFile(int coordinateSystem, const std::function<void(WriteCef&)>& write) {
    const QString path = scratchDir(QStringLiteral("moments")) + QStringLiteral("/moments.cef");
    WriteCef writer(coordinateSystem);
    EXPECT_EQ(writer.open(path), 100);
    write(writer);
    // The writer's error flag is checked before close, and its message is attached to the failure.
    EXPECT_FALSE(writer.hasError()) << writer.errorString().toStdString();
    EXPECT_EQ(writer.close(), 100);
    // The file is read only after close, so all buffered text has reached the disk.
    return readWholeFile(path);
}

} // namespace toran::test
