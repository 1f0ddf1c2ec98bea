#pragma once

// Data types, encodings and record kinds of NASA's Common Data Format, by their published
// numbers, with the byte sizes a reader needs.

#include <cstddef>
#include <cstdint>

namespace cdf {

// Data types.
inline constexpr int kInt1 = 1;
inline constexpr int kInt2 = 2;
inline constexpr int kInt4 = 4;
inline constexpr int kInt8 = 8;
inline constexpr int kUInt1 = 11;
inline constexpr int kUInt2 = 12;
inline constexpr int kUInt4 = 14;
inline constexpr int kReal4 = 21;
inline constexpr int kReal8 = 22;
inline constexpr int kEpoch = 31;
inline constexpr int kEpoch16 = 32;
inline constexpr int kTimeTT2000 = 33;
inline constexpr int kByte = 41;
inline constexpr int kFloat = 44;
inline constexpr int kDouble = 45;
inline constexpr int kChar = 51;
inline constexpr int kUChar = 52;

// Bytes of one value of the type (0 for an unknown type). A CHAR value of n characters counts
// as n values of one byte.
inline std::size_t typeSize(int dataType) {
    switch (dataType) {
    case kInt1:
    case kUInt1:
    case kByte:
    case kChar:
    case kUChar:
        return 1;
    case kInt2:
    case kUInt2:
        return 2;
    case kInt4:
    case kUInt4:
    case kReal4:
    case kFloat:
        return 4;
    case kInt8:
    case kReal8:
    case kDouble:
    case kEpoch:
    case kTimeTT2000:
        return 8;
    case kEpoch16:
        return 16;
    default:
        return 0;
    }
}

// The unit of byte swapping: an EPOCH16 value is two doubles, each swapped on its own.
inline std::size_t swapUnit(int dataType) {
    return dataType == kEpoch16 ? 8 : typeSize(dataType);
}

inline bool isCharType(int dataType) {
    return dataType == kChar || dataType == kUChar;
}
inline bool isTimeType(int dataType) {
    return dataType == kEpoch || dataType == kEpoch16 || dataType == kTimeTT2000;
}

// Internal record types.
inline constexpr int kRecCDR = 1;
inline constexpr int kRecGDR = 2;
inline constexpr int kRecRVDR = 3;
inline constexpr int kRecADR = 4;
inline constexpr int kRecAgrEDR = 5;
inline constexpr int kRecVXR = 6;
inline constexpr int kRecVVR = 7;
inline constexpr int kRecZVDR = 8;
inline constexpr int kRecAzEDR = 9;
inline constexpr int kRecCCR = 10;
inline constexpr int kRecCPR = 11;
inline constexpr int kRecCVVR = 13;

// Compression kinds of a CPR.
inline constexpr int kCompressNone = 0;
inline constexpr int kCompressRLE = 1;
inline constexpr int kCompressHuffman = 2;
inline constexpr int kCompressAdaptiveHuffman = 3;
inline constexpr int kCompressGzip = 5;

// Data encodings.
inline constexpr int kEncodingNetwork = 1; // big-endian IEEE
inline constexpr int kEncodingIbmPc = 6;   // little-endian IEEE

enum class ByteOrder { Big, Little, Vax, Unknown };
inline ByteOrder encodingByteOrder(int encoding) {
    switch (encoding) {
    case 1:
    case 2:
    case 5:
    case 7:
    case 9:
    case 11:
    case 12:
    case 18:
        return ByteOrder::Big;
    case 4:
    case 6:
    case 13:
    case 16:
    case 17:
    case 19:
        return ByteOrder::Little;
    case 3:
    case 14:
    case 15:
    case 20:
    case 21:
        return ByteOrder::Vax;
    default:
        return ByteOrder::Unknown;
    }
}

// Sparse-record kinds of a variable: what a record that no index covers reads as.
inline constexpr int kSparseNone = 0;
inline constexpr int kSparsePad = 1;
inline constexpr int kSparsePrevious = 2;

} // namespace cdf
