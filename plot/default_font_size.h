#pragma once

#include <atomic>

// Point size of the application's default font, stored once by the window's start-up and used by
// the plot engine as its base font size; 0 or less means the engine's own default.
extern std::atomic<int> defaultFontSize;
