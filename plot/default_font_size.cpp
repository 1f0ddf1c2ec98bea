/*
 * Starts at -1, so the engine's own default applies.
 */
#include "plot/default_font_size.h"

std::atomic<int> defaultFontSize{-1};
