/*
 * Maps plot status codes to messages, adding the engine's panel-limit refusal to the run
 * vocabulary's messages.
 */
#include "plot/plot_status.h"

#include "engine/vocabulary.h"
#include "plot/qsi_plot.h"

QString plotStatusMessage(int code) {
    if (code == kStatusTooManyPanels)
        return QStringLiteral("Too many plot panels selected: a page holds at most %1")
            .arg(kMaxPlotPanels);
    return statusMessage(code);
}
