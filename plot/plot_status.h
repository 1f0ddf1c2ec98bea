#pragma once

#include <QString>

// The message of a status code of the plot makers: the run vocabulary's messages plus the plot
// engine's own refusal.
QString plotStatusMessage(int code);
