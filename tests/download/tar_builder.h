#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tartest {

enum class Kind { File, Folder, Symlink, Hardlink };

struct Member {
    QString name;
    QByteArray data;
    Kind kind = Kind::File;
    QString linkTarget;
};

// A tar archive of the members in order, gzip-compressed unless plain is set, written with
// libarchive's writer.
QByteArray buildTar(const QList<Member>& members, bool plain = false);

// The reply layout of the archive: a top folder, one folder per data set, the files inside.
QByteArray archiveReply(const QString& datasetId, const QList<QPair<QString, QByteArray>>& files);

} // namespace tartest
