/*
 * Builds ZIP archives byte by byte so tests control every field. Each Member becomes a local
 * header, its data and an optional data descriptor. The data is raw-deflated when the method is 8
 * and PKWARE-encrypted when a password is set. A matching central-directory entry is collected in
 * a second buffer and appended after all members, then closed by the end record that points back
 * to it. Each member's flags, CRC and sizes feed the local header, the descriptor and the central
 * entry alike, so they agree unless a Member's own settings change them.
 */
#include "zip_builder.h"

#include <cstring>
#include <zlib.h>

namespace ziptest {
namespace {

constexpr uint16_t kModTime = 0x6A5C; // 13:18:56
constexpr uint16_t kModDate = 0x5B8C; // 2025-12-12

// Writes the low 16 bits little-endian, so 0x04034b50 through putU32 becomes the bytes 50 4b 03
// 04. Anything above 16 bits is dropped, which quietly truncates name lengths or member counts
// above 65535.
void putU16(QByteArray& out, uint32_t value) {
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void putU32(QByteArray& out, uint32_t value) {
    putU16(out, value & 0xffff);
    putU16(out, value >> 16);
}

// Negative window bits make zlib emit a bare deflate stream with no zlib header or trailer, as ZIP
// method 8 expects. The buffer is sized by deflateBound, so one Z_FINISH call is meant to finish
// the stream; the buffer is then cut to total_out.
QByteArray rawDeflate(const QByteArray& input) {
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(input.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Traditional PKWARE stream cipher (APPNOTE 6.1).
class PkwareCipher {
public:
    explicit PkwareCipher(const QByteArray& password) {
        for (char c : password)
            update(uint8_t(c));
    }
    // The keystream byte is taken before the keys are updated, and the keys are updated with the
    // plaintext byte, not the ciphertext. Swapping either step yields bytes a standard decryptor
    // cannot read.
    QByteArray encrypt(const QByteArray& plain) {
        QByteArray out = plain;
        for (char& c : out) {
            const uint8_t p = uint8_t(c);
            const uint8_t t = streamByte();
            update(p);
            c = char(p ^ t);
        }
        return out;
    }

private:
    static uint32_t crcByte(uint32_t crc, uint8_t b) {
        return uint32_t(get_crc_table()[(crc ^ b) & 0xff]) ^ (crc >> 8);
    }
    // Every input byte, whether a password byte or a plaintext byte, advances all three keys in
    // this order, because each key feeds the next.
    void update(uint8_t c) {
        k0 = crcByte(k0, c);
        k1 = (k1 + (k0 & 0xff)) * 134775813u + 1u;
        k2 = crcByte(k2, uint8_t(k1 >> 24));
    }
    uint8_t streamByte() const {
        const uint32_t temp = (k2 & 0xffff) | 2u;
        return uint8_t((temp * (temp ^ 1)) >> 8);
    }
    uint32_t k0 = 305419896u, k1 = 591751049u, k2 = 878082192u;
};

} // namespace

QByteArray buildArchive(const QList<Member>& members, const QByteArray& comment) {
    QByteArray archive;
    QByteArray central;
    for (const Member& m : members) {
        const QByteArray name = m.name.toLatin1();
        // The CRC always covers the uncompressed content, never the stored bytes, even when those
        // are deflated or encrypted.
        uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(m.content.constData()),
                                      uInt(m.content.size())));
        if (m.wrongCrc)
            crc ^= 0x00005A5Au; // keep the high byte: the encryption check stays valid
        // Only method 8 is compressed; method 0 and any other id store the content unchanged under
        // that id.
        QByteArray data = m.method == 8 ? rawDeflate(m.content) : m.content;
        // Bit 0 marks encryption and bit 3 marks a trailing data descriptor; both can be set
        // together.
        const uint16_t flags =
            uint16_t((m.password.isEmpty() ? 0 : 1) | (m.dataDescriptor ? 8 : 0));
        const uint32_t size =
            uint32_t(m.declaredSize >= 0 ? m.declaredSize : qint64(m.content.size()));
        // The 12-byte encryption header is prepended before encrypting, so the compressed size
        // written below is the payload plus 12, e.g. 3 stored bytes become 15.
        if (!m.password.isEmpty()) {
            PkwareCipher cipher(m.password);
            QByteArray header("\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB", 11);
            // The check byte: high byte of the CRC, or of the time when a descriptor follows.
            header.append(char(m.dataDescriptor ? (kModTime >> 8) : (crc >> 24)));
            data = cipher.encrypt(header + data);
        }
        // Captured before the local header is written, so the central entry points at this
        // member's signature.
        const uint32_t offset = uint32_t(archive.size());

        putU32(archive, 0x04034b50);
        putU16(archive, 20);
        putU16(archive, flags);
        putU16(archive, m.method);
        putU16(archive, kModTime);
        putU16(archive, kModDate);
        // With a descriptor the local header carries zeros, and the real CRC and sizes go after
        // the data instead.
        putU32(archive, m.dataDescriptor ? 0 : crc);
        putU32(archive, m.dataDescriptor ? 0 : uint32_t(data.size()));
        putU32(archive, m.dataDescriptor ? 0 : size);
        putU16(archive, uint32_t(name.size()));
        putU16(archive, 0);
        archive += name;
        archive += data;
        if (m.dataDescriptor) {
            putU32(archive, 0x08074b50);
            putU32(archive, crc);
            putU32(archive, uint32_t(data.size()));
            putU32(archive, size);
        }

        putU32(central, 0x02014b50);
        putU16(central, 0x033F); // made by: Unix, 6.3
        putU16(central, 20);
        putU16(central, flags);
        putU16(central, m.method);
        putU16(central, kModTime);
        putU16(central, kModDate);
        putU32(central, crc);
        putU32(central, uint32_t(data.size()));
        putU32(central, size);
        putU16(central, uint32_t(name.size()));
        putU16(central, 0); // extra
        putU16(central, 0); // comment
        putU16(central, 0); // disk
        putU16(central, 0); // internal attributes
        putU32(central, 0); // external attributes
        putU32(central, offset);
        central += name;
    }
    // The central directory starts right after the last member's data or descriptor; the end
    // record needs this offset and the directory's length.
    const uint32_t cdOffset = uint32_t(archive.size());
    archive += central;
    putU32(archive, 0x06054b50);
    // Disk numbers are zero and the entry count is written twice, once for this disk and once in
    // total, since the archive is a single part.
    putU16(archive, 0);
    putU16(archive, 0);
    putU16(archive, uint32_t(members.size()));
    putU16(archive, uint32_t(members.size()));
    putU32(archive, uint32_t(central.size()));
    putU32(archive, cdOffset);
    putU16(archive, uint32_t(comment.size()));
    archive += comment;
    return archive;
}

} // namespace ziptest
