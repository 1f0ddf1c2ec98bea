/*
 * Reads a range of one variable's records from the CDF image at base_ into a caller's buffer.
 * readRecords walks the range and uses findBlock on the variable's sorted block list to split it
 * into stored runs and gaps. copyBlockRecords copies the stored runs and fillVirtual fills the
 * gaps, then finishRecords reorders column-major records into C order. Compressed blocks are
 * inflated into a per-variable BlockCache that keeps only the last block. releaseBehind hands
 * mapped pages back once reading has moved well past them.
 */
#include "cdf/cdf_file.h"
#include "cdf/cdf_inflate.h"
#include "cdf/cdf_types.h"
#include "vocabulary/vocabulary.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

// Record reading of CdfFile: locating records in the blocks of the record index, decompressing
// blocks, filling records that are not stored, and reordering column-major records.

namespace cdf {

namespace {
// Pages are handed back in steps of this size, so the calls stay rare.
constexpr int64_t kReleaseStep = int64_t(8) << 20;
} // namespace

// Blocks are sorted by first record. upper_bound finds the first block starting after record, and
// the block before it holds record if its last reaches that far. Example: with blocks 0–9 and
// 20–29, record 15 lands on 0–9, and since 15 > 9 the result is nullptr.
const Block* CdfFile::findBlock(const Variable& var, int64_t record) const {
    const auto& blocks = var.blocks;
    auto it = std::upper_bound(blocks.begin(), blocks.end(), record,
                               [](int64_t r, const Block& b) { return r < b.first; });
    if (it == blocks.begin())
        return nullptr;
    --it;
    return record <= it->last ? &*it : nullptr;
}

bool CdfFile::isVirtualRecord(const Variable& var, int64_t record) const {
    // A variable without record variance has only record 0.
    if (!var.recordVariance)
        record = 0;
    return record >= 0 && record <= var.maxRec && findBlock(var, record) == nullptr;
}

int CdfFile::copyBlockRecords(const Variable& var, const Block& block, int64_t first, int64_t count,
                              uint8_t* out) {
    const std::size_t recordBytes = var.recordBytes();
    // Example: with 24-byte records and a block starting at record 10, first 13 gives a skip of 72
    // bytes.
    const std::size_t skip = std::size_t(first - block.first) * recordBytes;
    const std::size_t bytes = std::size_t(count) * recordBytes;
    BlockCache& cache = cacheOf(var);
    // Uncompressed values are decoded straight from the image, so no cache is involved.
    if (!block.compressed) {
        releaseBehind(cache, block.offset + int64_t(skip));
        decodeValues(var.dataType, base_ + block.offset + skip, bytes, out);
        return kStatusOk;
    }
    // A block is inflated only when it differs from the cached one, so consecutive reads within
    // one block reuse cache.bytes.
    if (cache.offset != block.offset) {
        // The cache is marked empty first. A failed decode, which may already have resized or
        // overwritten cache.bytes, is then never taken for the old block.
        cache.offset = -1;
        const std::size_t expected = std::size_t(block.last - block.first + 1) * recordBytes;
        const uint8_t* data = base_ + block.offset;
        int rc = kStatusFail;
        QString why;
        if (var.compression == kCompressGzip)
            rc = gunzipExact(data, std::size_t(block.size), expected, cache.bytes, &why);
        else if (var.compression == kCompressRLE)
            rc = runLengthDecodeExact(data, std::size_t(block.size), expected, cache.bytes, &why);
        else if (var.compression == kCompressHuffman || var.compression == kCompressAdaptiveHuffman)
            why = QStringLiteral("Huffman compression is not supported");
        else
            why = QStringLiteral("unknown compression %1").arg(var.compression);
        if (rc != kStatusOk)
            return fail(QStringLiteral("variable %1: %2").arg(var.name, why));
        cache.offset = block.offset;
        ++blocksInflated_;
        // Once a block is inflated its compressed bytes are behind the reader, so everything up to
        // the block's end may be released.
        releaseBehind(cache, block.offset + block.size);
    }
    decodeValues(var.dataType, cache.bytes.data() + skip, bytes, out);
    return kStatusOk;
}

CdfFile::BlockCache& CdfFile::cacheOf(const Variable& var) {
    // zVariables and rVariables are numbered separately, so each kind has its own cache vector,
    // grown to reach the variable's number on first use.
    std::vector<BlockCache>& caches = var.isZ ? zCaches_ : rCaches_;
    const std::size_t n = std::size_t(var.number);
    if (n >= caches.size())
        caches.resize(n + 1);
    return caches[n];
}

// A variable's records are read forward, block after block: once a caller has gone past a good
// stretch of its data, those pages of the mapping are handed back, so reading a file of many
// gigabytes keeps the resident memory flat. Unmodified pages of a read-only mapping are only
// dropped from this process, and read from the file again should anyone return to them.
void CdfFile::releaseBehind(BlockCache& cache, int64_t offset) {
    // Only pages of the mapping itself are advised; when base_ points elsewhere, nothing is
    // released.
    if (!mapped_ || base_ != mapped_)
        return;
    // The first call, or a move backwards, only sets where the stretch to release begins.
    if (cache.releasedFrom < 0 || offset < cache.releasedFrom) {
        cache.releasedFrom = offset;
        return;
    }
    if (offset - cache.releasedFrom < kReleaseStep)
        return;
    static const int64_t page = int64_t(::sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end rounded down to page bounds, so only whole pages behind
    // the reader are dropped. Example with 4096-byte pages: releasedFrom 5000 and offset 9,000,000
    // release 8192 to 8,998,912.
    const int64_t from = (cache.releasedFrom + page - 1) / page * page;
    const int64_t to = offset / page * page;
    if (to > from)
        ::madvise(mapped_ + from, std::size_t(to - from), MADV_DONTNEED);
    cache.releasedFrom = offset;
}

int CdfFile::fillVirtual(const Variable& var, int64_t record, uint8_t* out) {
    // Under previous-record sparseness a gap repeats the last stored record before it. With blocks
    // 0–4 and 10–12, record 7 copies record 4.
    if (var.sparseRecords == kSparsePrevious) {
        const Block* before = nullptr;
        for (const Block& b : var.blocks) {
            if (b.first >= record)
                break;
            before = &b;
        }
        if (before) {
            const int64_t last = std::min({before->last, record - 1, var.maxRec});
            return copyBlockRecords(var, *before, last, 1, out);
        }
    }
    // Otherwise each value gets the pad value, or zeros when the pad's size does not match one
    // value.
    const std::size_t valueBytes = var.valueBytes();
    for (int64_t i = 0; i < var.valuesPerRecord(); ++i) {
        uint8_t* dst = out + std::size_t(i) * valueBytes;
        if (var.pad.size() == valueBytes)
            std::memcpy(dst, var.pad.data(), valueBytes);
        else
            std::memset(dst, 0, valueBytes);
    }
    return kStatusOk;
}

// Column-major records hold the first dimension fastest; callers get C order.
void CdfFile::finishRecords(const Variable& var, uint8_t* out, int64_t count) {
    const std::vector<int> shape = var.recordShape();
    if (rowMajor_ || shape.size() < 2)
        return;
    const std::size_t n = std::size_t(var.valuesPerRecord());
    const std::size_t unit = var.valueBytes();
    scratch_.resize(var.recordBytes());
    const std::size_t rank = shape.size();
    // Column-major strides put the first dimension at stride 1. For shape {2,3} the strides are
    // {1,2}, and the C-order walk reads column-major offsets 0, 2, 4, 1, 3, 5.
    std::vector<std::size_t> fortranStride(rank);
    std::size_t stride = 1;
    for (std::size_t d = 0; d < rank; ++d) {
        fortranStride[d] = stride;
        stride *= std::size_t(shape[d]);
    }
    std::vector<int> index(rank, 0);
    for (int64_t r = 0; r < count; ++r) {
        uint8_t* rec = out + std::size_t(r) * var.recordBytes();
        std::fill(index.begin(), index.end(), 0);
        std::size_t from = 0;
        for (std::size_t c = 0; c < n; ++c) {
            std::memcpy(scratch_.data() + c * unit, rec + from * unit, unit);
            // Advance the C-order index (last dimension fastest) and its column-major offset.
            for (std::size_t d = rank; d-- > 0;) {
                if (++index[d] < shape[d]) {
                    from += fortranStride[d];
                    break;
                }
                // Wrapping dimension d back to 0 undoes the shape[d] - 1 strides taken along it
                // before the carry moves on to d - 1.
                from -= fortranStride[d] * std::size_t(shape[d] - 1);
                index[d] = 0;
            }
        }
        // Each record is permuted through scratch_, which holds exactly one record.
        std::memcpy(rec, scratch_.data(), var.recordBytes());
    }
}

int CdfFile::readRecords(const Variable& var, int64_t first, int64_t count, void* outVoid,
                         std::size_t outBytes) {
    if (!isOpen())
        return fail(QStringLiteral("no CDF file is open"));
    const std::size_t recordBytes = var.recordBytes();
    // Comparing count with outBytes divided by recordBytes checks the buffer without a
    // multiplication that could overflow. The max with 1 avoids dividing by zero for empty
    // records.
    if (first < 0 || count < 0 ||
        (count > 0 && std::size_t(count) > outBytes / std::max<std::size_t>(recordBytes, 1)))
        return fail(QStringLiteral("variable %1: bad record range or buffer").arg(var.name));
    if (count == 0)
        return kStatusOk;
    uint8_t* out = static_cast<uint8_t*>(outVoid);
    if (var.maxRec < 0)
        return fail(QStringLiteral("variable %1 has no records").arg(var.name));
    if (!var.recordVariance) {
        // One record serves every record number.
        const Block* block = findBlock(var, 0);
        const int rc = block ? copyBlockRecords(var, *block, 0, 1, out) : fillVirtual(var, 0, out);
        if (rc != kStatusOk)
            return rc;
        finishRecords(var, out, 1);
        // The record is reordered once before it is copied, so every copy is already in C order.
        for (int64_t r = 1; r < count; ++r)
            std::memcpy(out + std::size_t(r) * recordBytes, out, recordBytes);
        return kStatusOk;
    }
    const int64_t last = first + count - 1;
    // The whole range must lie within maxRec before anything is copied into out.
    if (last > var.maxRec || last < first)
        return fail(QStringLiteral("variable %1 has no record %2 (last is %3)")
                        .arg(var.name)
                        .arg(last)
                        .arg(var.maxRec));
    int64_t record = first;
    uint8_t* dst = out;
    while (record <= last) {
        const Block* block = findBlock(var, record);
        int64_t run = 1;
        int rc = kStatusOk;
        if (block) {
            // A stored run is copied up to the end of its block or of the range, whichever comes
            // first; a gap advances one record at a time.
            run = std::min(block->last, last) - record + 1;
            rc = copyBlockRecords(var, *block, record, run, dst);
        } else {
            rc = fillVirtual(var, record, dst);
        }
        if (rc != kStatusOk)
            return rc;
        record += run;
        dst += std::size_t(run) * recordBytes;
    }
    // Reordering runs once over the whole buffer, virtual records included.
    finishRecords(var, out, count);
    return kStatusOk;
}

} // namespace cdf
