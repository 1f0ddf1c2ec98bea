#pragma once

// Numbers as the shortest text that reads back to the same value, whatever the locale.

#include <QString>

QString shortestText(float value);
QString shortestText(double value);
// A text value for a blank-separated listing: quoted when it is empty or holds blanks.
QString listedText(const QString& text);
