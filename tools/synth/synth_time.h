#pragma once

// Archive time texts for the generated files: milliseconds since 1970-01-01 in, ISO text out.

#include <cstdint>
#include <string_view>

namespace synth {

// Parses YYYY-MM-DDThh:mm:ss[.fff][Z] into milliseconds since 1970-01-01T00:00:00Z; false when
// the text is not such a time.
bool parseIsoTime(std::string_view text, int64_t* millis);
// Writes YYYY-MM-DDThh:mm:ss.mmmZ (24 characters, no terminator); returns the end.
char* formatIsoTime(int64_t millis, char* out);
// Writes YYYYMMDD_hhmmss (15 characters, no terminator) as used in archive file names.
char* formatFileStamp(int64_t millis, char* out);

} // namespace synth
