#pragma once

// Helpers for tests that write a moments file and look at what reached the disk.

#include "output/write_cef.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace toran::test {

// The whole content of a file as text; a null string when the file does not exist.
QString readWholeFile(const QString& path);

// Every entry of a folder (hidden ones too), so that a left-over temporary file shows.
QStringList entriesOf(const QString& folder);

// Opens a writer for `coordinateSystem` on a fresh file, lets `write` fill it, closes it and
// returns the file's text. Fails the current test when a call does not return 100.
QString writeMomentsFile(int coordinateSystem, const std::function<void(WriteCef&)>& write);

} // namespace toran::test
