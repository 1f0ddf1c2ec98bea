/*
 * Text output for synthetic CEF files, in three parts. BufferedFile collects text in a string
 * buffer and passes it to a stdio file in blocks of about 8 MiB. The put* functions write numbers
 * straight into room handed out by BufferedFile::reserve, and callers pass the end pointer back to
 * commit. CefHeader accumulates the header text: keyword lines, META blocks and VARIABLE blocks.
 * Write and close failures stay set in failed_ until the next open and are reported by close.
 */
#include "tools/synth/cef_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace synth {

namespace {
constexpr std::size_t kBlock = 8u << 20;
}

BufferedFile::~BufferedFile() {
    close();
}

// Resets the failure flag and byte count. Reserves a block plus 1 MiB so writes up to that size
// need no reallocation before a flush. "wb" truncates the file and writes bytes unchanged.
bool BufferedFile::open(const QString& path) {
    close();
    failed_ = false;
    written_ = 0;
    file_ = std::fopen(path.toLocal8Bit().constData(), "wb");
    buffer_.clear();
    buffer_.reserve(kBlock + (1u << 20));
    return file_ != nullptr;
}

// A second close returns the status of the first.
bool BufferedFile::close() {
    if (file_ == nullptr)
        return !failed_;
    flush();
    if (std::fclose(file_) != 0)
        failed_ = true;
    file_ = nullptr;
    return !failed_;
}

void BufferedFile::flush() {
    if (file_ != nullptr && !buffer_.empty()) {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            failed_ = true;
        written_ += buffer_.size();
    }
    buffer_.clear();
}

// Flushes when the request would outgrow the capacity or the buffer already holds a block, then
// grows the capacity if n alone is larger. The pointer is valid only until the next reserve,
// append or flush.
char* BufferedFile::reserve(std::size_t n) {
    if (buffer_.size() + n > buffer_.capacity() || buffer_.size() >= kBlock)
        flush();
    const std::size_t used = buffer_.size();
    if (buffer_.capacity() < used + n)
        buffer_.reserve(used + n);
    // The characters past the old end are overwritten before commit() trims the string.
    buffer_.resize(used + n);
    return buffer_.data() + used;
}

void BufferedFile::append(std::string_view text) {
    char* p = reserve(text.size());
    for (char c : text)
        *p++ = c;
    commit(p);
}

namespace {

// Powers of ten as doubles, 10^-50 .. 10^50.
struct PowersOfTen {
    double value[101];
    PowersOfTen() {
        for (int i = 0; i <= 100; ++i)
            value[i] = std::pow(10.0, i - 50);
    }
    double operator()(int e) const { return value[e + 50]; }
};
const PowersOfTen kPow10;

constexpr uint32_t kDecimal[10] = {1,      10,      100,      1000,      10000,
                                   100000, 1000000, 10000000, 100000000, 1000000000};

} // namespace

// The distribution values dominate the generator's time, so the scientific form of up to eight
// significant digits is built by hand: the float is exact in a double, scaling it by a power of
// ten costs at most an ulp of the double, far below the rounding step of eight digits.
char* putFloat(char* out, float value, int digits) {
    const double v = std::fabs(double(value));
    // The negated tests also send NaN here, along with zero, tiny, huge or infinite values and
    // more than eight digits.
    if (digits > 8 || !(v >= 1e-37) || !(v < 1e38))
        return std::to_chars(out, out + 32, value, std::chars_format::scientific, digits - 1).ptr;
    int e2 = 0;
    std::frexp(v, &e2);
    // The decimal exponent is estimated from the binary one times log10(2) and corrected below
    // when one off. E.g. 824.125 has e2 = 10, floor(9 × 0.30103) = 2, m = 8.24125.
    int e10 = int(std::floor((e2 - 1) * 0.30102999566398120));
    double m = v * kPow10(-e10);
    if (m >= 10.0) {
        m /= 10.0;
        ++e10;
    } else if (m < 1.0) {
        m *= 10.0;
        --e10;
    }
    // With 5 digits, 8.24125 scales to 82412.5, an exact tie, which goes to to_chars.
    const double scaled = m * kDecimal[digits - 1];
    // Near a tie (e.g. exact decimals such as 824.125) the scaling's last-ulp error could round
    // the wrong way: leave those to the correctly rounding library.
    if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6)
        return std::to_chars(out, out + 32, value, std::chars_format::scientific, digits - 1).ptr;
    uint32_t mantissa = uint32_t(std::nearbyint(scaled));
    if (mantissa >= kDecimal[digits]) { // 9.99996 rounded up to 10.0000
        mantissa /= 10;
        ++e10;
    }
    // The sign is written only after rounding, since the digit path works on the absolute value.
    if (value < 0)
        *out++ = '-';
    char text[10] = {};
    // Digits are filled from the last to the first.
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = char('0' + mantissa % 10);
        mantissa /= 10;
    }
    *out++ = text[0];
    if (digits > 1) {
        *out++ = '.';
        for (int i = 1; i < digits; ++i)
            *out++ = text[i];
    }
    *out++ = 'e';
    *out++ = e10 < 0 ? '-' : '+';
    // The exponent always takes at least two digits, e.g. "e+02" or "e-05"; the range test keeps
    // it below 100.
    const int ae = e10 < 0 ? -e10 : e10;
    if (ae >= 10)
        *out++ = char('0' + ae / 10);
    else
        *out++ = '0';
    *out++ = char('0' + ae % 10);
    return out;
}

char* putFixed(char* out, double value, int decimals) {
    // The caller must reserve 48 characters here, 24 for putInt and 32 for putDouble.
    return std::to_chars(out, out + 48, value, std::chars_format::fixed, decimals).ptr;
}

char* putInt(char* out, long long value) {
    return std::to_chars(out, out + 24, value).ptr;
}

char* putDouble(char* out, double value) {
    return std::to_chars(out, out + 32, value).ptr;
}

void CefHeader::comment(std::string_view text) {
    text_ += "! ";
    text_ += text;
    text_ += '\n';
}

void CefHeader::line(std::string_view keyword, std::string_view value) {
    text_ += keyword;
    text_ += " = ";
    text_ += value;
    text_ += '\n';
}

// The value is placed between quotes as given.
void CefHeader::quoted(std::string_view keyword, std::string_view value) {
    text_ += keyword;
    text_ += " = \"";
    text_ += value;
    text_ += "\"\n";
}

// Each entry becomes its own quoted ENTRY line between START_META and END_META.
void CefHeader::meta(std::string_view name, const std::vector<std::string>& entries) {
    line("START_META", name);
    for (const std::string& e : entries)
        quoted("   ENTRY", e);
    line("END_META", name);
}

// One unquoted ENTRY with its VALUE_TYPE, for a typed value.
void CefHeader::metaTyped(std::string_view name, std::string_view valueType,
                          std::string_view entry) {
    line("START_META", name);
    line("   VALUE_TYPE", valueType);
    line("   ENTRY", entry);
    line("END_META", name);
}

// Fields are written in a fixed order. PARAMETER_TYPE and VALUE_TYPE are always present, and the
// others only when non-empty. SIZES are separated by ", ".
void CefHeader::variable(const CefVariable& v) {
    line("START_VARIABLE", v.name);
    quoted("   PARAMETER_TYPE", v.parameterType);
    if (!v.sizes.empty()) {
        std::string sizes;
        for (std::size_t i = 0; i < v.sizes.size(); ++i) {
            if (i > 0)
                sizes += ", ";
            sizes += std::to_string(v.sizes[i]);
        }
        line("   SIZES", sizes);
    }
    line("   VALUE_TYPE", v.valueType);
    if (!v.units.empty())
        quoted("   UNITS", v.units);
    if (!v.siConversion.empty())
        quoted("   SI_CONVERSION", v.siConversion);
    if (!v.property.empty())
        quoted("   PROPERTY", v.property);
    if (!v.fillValue.empty())
        line("   FILLVAL", v.fillValue);
    if (!v.fieldName.empty())
        quoted("   FIELDNAM", v.fieldName);
    if (!v.labelAxis.empty())
        quoted("   LABLAXIS", v.labelAxis);
    if (!v.deltaPlus.empty())
        line("   DELTA_PLUS", v.deltaPlus);
    if (!v.deltaMinus.empty())
        line("   DELTA_MINUS", v.deltaMinus);
    if (!v.depend0.empty())
        line("   DEPEND_0", v.depend0);
    // `extra` is inserted as is, so it must already consist of whole lines ending in '\n'.
    text_ += v.extra;
    line("END_VARIABLE", v.name);
}

void CefHeader::dataUntil() {
    // The quotes are part of the value.
    line("DATA_UNTIL", "\"End_of_Data\"");
}

} // namespace synth
