#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace ziptest {

// One member of a hand-built archive.
struct Member {
    QString name;
    QByteArray content;
    uint16_t method = 8;   // 0 stored, 8 deflated; anything else is written stored under that id
    QByteArray password;   // non-empty: traditional PKWARE encryption
    bool wrongCrc = false; // record a CRC that does not match the content
    bool dataDescriptor = false; // CRC and sizes follow the data (flag bit 3)
    qint64 declaredSize = -1;    // >= 0: uncompressed size recorded instead of the true one
};

// Writes local headers, data, central directory and end record (APPNOTE 4.3) with zlib's raw
// deflate, so the tests control every byte of the archive.
QByteArray buildArchive(const QList<Member>& members, const QByteArray& comment = {});

} // namespace ziptest
