#pragma once

// Checks on the moments file's name before anything is written: it must not be one of the run's
// inputs (compared as files, so another spelling of the path or a hard link is caught too), and
// an existing file of that name must be a regular file, since the output is written beside it
// and renamed over it, which would replace a FIFO, a device or a socket by a plain file.

#include <QString>
#include <QStringList>

// kStatusOk, or kStatusFail with the reason in `problem`.
int checkOutputTarget(const QString& output, const QStringList& inputs, QString* problem);
