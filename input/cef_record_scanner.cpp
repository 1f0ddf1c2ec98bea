#include "input/cef_record_scanner.h"

#include "vocabulary/status_codes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void CefRecordScanner::reset(const char* data, std::size_t size, std::size_t start,
                             std::string marker, std::string terminator, std::size_t maxValues) {
    data_ = data;
    end_ = data + size;
    pos_ = data + (start < size ? start : size);
    marker_ = std::move(marker);
    terminator_ = std::move(terminator);
    maxValues_ = maxValues;
    atLineStart_ = true;
    ended_ = data == nullptr;
    std::memset(stop_, 0, sizeof stop_);
    for (const char c : {',', '\n', '!', '"'})
        stop_[static_cast<unsigned char>(c)] = true;
    // Without a marker the comma stands in for it in the block test (it stops a value anyway).
    markerFirst_ = marker_.empty() ? ',' : marker_[0];
    stop_[static_cast<unsigned char>(markerFirst_)] = true;
}

bool CefRecordScanner::atTerminator(const char* p) const {
    while (p < end_ && (*p == ' ' || *p == '\t'))
        ++p;
    return static_cast<std::size_t>(end_ - p) >= terminator_.size() &&
           std::memcmp(p, terminator_.data(), terminator_.size()) == 0;
}

// The first byte at or after `q` that ends an unquoted value (a comma, a line end, "!", a quote
// or the first character of the marker), or `e`. Values are short, so sixteen bytes are tested
// at once where the file allows.
const char* CefRecordScanner::findStop(const char* q, const char* e) const {
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i bang = _mm_set1_epi8('!');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i marker = _mm_set1_epi8(markerFirst_);
    while (e - q >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, newline));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, bang));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, quote));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, marker));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return q + __builtin_ctz(static_cast<unsigned>(mask));
        q += 16;
    }
#endif
    while (q < e && !stop_[static_cast<unsigned char>(*q)])
        ++q;
    return q;
}

int CefRecordScanner::next(CefRecord& record) {
    record.values.clear();
    record.base = nullptr;
    if (ended_)
        return kStatusFail;
    const bool hasMarker = !marker_.empty();
    const char m0 = hasMarker ? marker_[0] : '\0';
    const char* p = pos_;
    const char* const e = end_;
    bool commaPending = false; // the last thing seen after a value was a comma
    bool lineStart = atLineStart_;

    while (true) {
        if (p >= e) {
            ended_ = true;
            pos_ = e;
            if (record.values.empty())
                return kStatusFail;
            return hasMarker ? kStatusFail
                             : kStatusOk; // with a marker, a record without one is cut off
        }
        if (lineStart) {
            lineStart = false;
            if (!terminator_.empty() && atTerminator(p)) {
                ended_ = true;
                pos_ = p;
                if (record.values.empty())
                    return kStatusFail;
                return hasMarker ? kStatusFail : kStatusOk;
            }
        }
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++p;
            continue;
        }
        if (c == ',') {
            commaPending = true;
            ++p;
            continue;
        }
        if (c == '\n') {
            ++p;
            lineStart = true;
            if (!hasMarker && !record.values.empty() && !commaPending) {
                // Without a marker the line ends the record, unless the next line goes on
                // with a comma.
                const char* q = p;
                while (q < e && (*q == ' ' || *q == '\t'))
                    ++q;
                if (q >= e || *q != ',') {
                    pos_ = p;
                    atLineStart_ = true;
                    return kStatusOk;
                }
            }
            continue;
        }
        if (c == '!') {
            const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(e - p));
            p = nl != nullptr ? static_cast<const char*>(nl) : e;
            continue;
        }
        if (hasMarker && c == m0 && static_cast<std::size_t>(e - p) >= marker_.size() &&
            std::memcmp(p, marker_.data(), marker_.size()) == 0) {
            p += marker_.size();
            if (record.values.empty())
                continue; // a marker without values ends no record
            pos_ = p;
            atLineStart_ = false;
            return kStatusOk;
        }
        if (c == '"') {
            const char* b = p + 1;
            const char* q = b;
            while (q < e && *q != '"' && *q != '\n')
                ++q;
            addValue(record, b, q);
            commaPending = false;
            p = (q < e && *q == '"') ? q + 1 : q;
            continue;
        }
        // An unquoted value runs to the next separator; blanks inside it stay part of it.
        const char* b = p;
        const char* q = p + 1;
        while (true) {
            q = findStop(q, e);
            if (hasMarker && q < e && *q == m0 && marker_.size() > 1 &&
                (static_cast<std::size_t>(e - q) < marker_.size() ||
                 std::memcmp(q, marker_.data(), marker_.size()) != 0)) {
                ++q; // only the first character of a longer marker
                continue;
            }
            break;
        }
        const char* valueEnd = q;
        while (valueEnd > b &&
               (valueEnd[-1] == ' ' || valueEnd[-1] == '\t' || valueEnd[-1] == '\r'))
            --valueEnd;
        addValue(record, b, valueEnd);
        commaPending = false;
        p = q;
    }
}
