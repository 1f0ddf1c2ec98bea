#include "input/format_reader.h"

// The CDF reader has not arrived yet: a CDF file cannot be opened.
std::unique_ptr<FormatReader> makeCdfReader() {
    return nullptr;
}
