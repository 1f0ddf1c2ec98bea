#pragma once

// Rich-text labels are laid out by a text document, which needs the GUI thread of a GUI
// application; elsewhere the plot engine draws plain text.
bool richTextAvailable();
