#pragma once

#include <string>

namespace toran::test {

// Switches the C and C++ locales of the process to one whose decimal separator is a comma, so that
// any number parsing or formatting that follows the user's locale fails a test. Returns the
// locale's name; when none is installed it says so on standard error and returns an empty string,
// and the case LocaleFreeNumbers.RunUnderACommaDecimalLocale is skipped with the same message.
std::string useCommaDecimalLocale();

} // namespace toran::test
