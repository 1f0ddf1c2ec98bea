#pragma once

#include <QString>
#include <cstdint>

// One central-directory entry of a PKWARE zip archive.
class ZipEntryP {
public:
    uint32_t lhOffset = 0;   // offset of the local header
    uint32_t dataOffset = 0; // offset of the entry's data, valid once the local header is checked
    unsigned char gpFlag[2] = {0, 0};
    uint16_t compMethod = 0;
    unsigned char modTime[2] = {0, 0};
    unsigned char modDate[2] = {0, 0};
    uint32_t crc = 0;
    uint32_t szComp = 0;
    uint32_t szUncomp = 0;
    QString comment;
    bool lhEntryChecked = false;

    bool isEncrypted() const { return (gpFlag[0] & 0x01) != 0; }
    bool hasDataDescriptor() const { return (gpFlag[0] & 0x08) != 0; }
};
