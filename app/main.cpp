/*
 * Passes qMain a PNG plotter, which lives until main returns, and the window starter.
 */
#include "app/cli/entry.h"
#include "app/plot_cli/png_plotter.h"
#include "gui/window_start.h"

int main(int argc, char** argv) {
    PngPlotter plotter;
    return qMain(argc, argv, &plotter, &startMainWindow);
}
