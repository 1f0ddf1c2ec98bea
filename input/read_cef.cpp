#include "input/format_reader.h"

// The CEF reader has not arrived yet: a CEF file cannot be opened.
std::unique_ptr<FormatReader> makeCefReader() {
    return nullptr;
}
