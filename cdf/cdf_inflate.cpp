/*
 * Decompresses one CDF block into a buffer whose final size is known in advance, and refuses any
 * block that gives more or fewer bytes. gunzipExact runs zlib over the input in bounded chunks,
 * while runLengthDecodeExact expands zero runs into a buffer that starts out zeroed. Both check
 * the claimed size against maxInflatedSize before allocating anything and report failure through
 * the error string.
 */
#include "cdf/cdf_inflate.h"

#include "vocabulary/vocabulary.h"

#include <zlib.h>

#include <limits>

namespace cdf {

int gunzipExact(const uint8_t* data, std::size_t size, std::size_t expectedSize,
                std::vector<uint8_t>& out, QString* error) {
    // A claim past the ratio bound is refused before out is resized: 100 compressed bytes allow at
    // most 100 * 1040 + 4096 = 108,096.
    if (expectedSize > maxInflatedSize(size)) {
        *error = QStringLiteral("GZIP block claims %1 bytes from %2 compressed bytes")
                     .arg(expectedSize)
                     .arg(size);
        return kStatusFail;
    }
    out.resize(expectedSize);
    z_stream stream{};
    // 15 + 32: accept a gzip or zlib header, as CDF writers differ.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        *error = QStringLiteral("GZIP decoder could not start");
        return kStatusFail;
    }
    std::size_t inPos = 0;
    std::size_t outPos = 0;
    int rc = Z_OK;
    // Chunks keep avail_in and avail_out within uInt, so buffers larger than uInt can count are
    // fed in several passes while positions stay in size_t.
    constexpr std::size_t kChunk = std::numeric_limits<uInt>::max() / 2;
    while (rc == Z_OK) {
        const std::size_t inLeft = size - inPos;
        const std::size_t outLeft = expectedSize - outPos;
        stream.next_in = const_cast<Bytef*>(data + inPos);
        stream.avail_in = static_cast<uInt>(inLeft < kChunk ? inLeft : kChunk);
        stream.next_out = out.data() + outPos;
        stream.avail_out = static_cast<uInt>(outLeft < kChunk ? outLeft : kChunk);
        const uInt inGiven = stream.avail_in;
        const uInt outGiven = stream.avail_out;
        rc = inflate(&stream, Z_NO_FLUSH);
        // Progress is measured from what inflate left unused of each chunk.
        inPos += inGiven - stream.avail_in;
        outPos += outGiven - stream.avail_out;
        if (rc == Z_OK && inGiven == stream.avail_in && outGiven == stream.avail_out)
            rc = Z_BUF_ERROR; // no progress: input ended or output full
    }
    inflateEnd(&stream);
    // A stream that ends early fails here. So does one that still has data once out is full,
    // because inflate then reports Z_BUF_ERROR.
    if (rc != Z_STREAM_END || outPos != expectedSize) {
        *error = QStringLiteral("GZIP block is damaged or does not give the expected %1 bytes")
                     .arg(expectedSize);
        return kStatusFail;
    }
    return kStatusOk;
}

int runLengthDecodeExact(const uint8_t* data, std::size_t size, std::size_t expectedSize,
                         std::vector<uint8_t>& out, QString* error) {
    if (expectedSize > maxInflatedSize(size)) {
        *error = QStringLiteral("RLE block claims %1 bytes from %2 compressed bytes")
                     .arg(expectedSize)
                     .arg(size);
        return kStatusFail;
    }
    // Zeroing the output first lets a run just advance outPos.
    out.assign(expectedSize, 0);
    std::size_t outPos = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            if (outPos >= expectedSize)
                break;
            out[outPos++] = data[i];
            continue;
        }
        if (i + 1 >= size) {
            *error = QStringLiteral("RLE block ends inside a run of zeros");
            return kStatusFail;
        }
        // Example: bytes 05 00 02 07 with expectedSize 5 give 05, three zero bytes, then 07, and
        // outPos ends at 5.
        const std::size_t run = std::size_t(data[++i]) + 1;
        if (run > expectedSize - outPos) {
            // Pushing outPos past expectedSize makes the check below fail for a run that would
            // overflow the output.
            outPos = expectedSize + 1;
            break;
        }
        outPos += run; // the output already holds zeros
    }
    if (outPos != expectedSize) {
        *error = QStringLiteral("RLE block does not give the expected %1 bytes").arg(expectedSize);
        return kStatusFail;
    }
    return kStatusOk;
}

} // namespace cdf
