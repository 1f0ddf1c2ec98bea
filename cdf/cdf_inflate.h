#pragma once

// Decompression of CDF blocks: GZIP members and the CDF run-length code (runs of zero bytes).

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cdf {

// Inflates one gzip member into exactly `expectedSize` bytes of `out` (resized). 100 on success,
// -100 with `error` set when the data are damaged or do not give that many bytes.
int gunzipExact(const uint8_t* data, std::size_t size, std::size_t expectedSize,
                std::vector<uint8_t>& out, QString* error);

// Decodes the CDF run-length code: a zero byte followed by n stands for n + 1 zero bytes, every
// other byte is itself. Same result convention as gunzipExact.
int runLengthDecodeExact(const uint8_t* data, std::size_t size, std::size_t expectedSize,
                         std::vector<uint8_t>& out, QString* error);

// Largest output a compressed block of `compressedSize` bytes can honestly give: deflate shrinks
// at most about 1032:1 and the run-length code 128:1. Larger claims are refused before any
// memory is reserved for them.
inline std::size_t maxInflatedSize(std::size_t compressedSize) {
    return compressedSize * 1040 + 4096;
}

} // namespace cdf
