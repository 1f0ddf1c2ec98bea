#pragma once

// Window operation of the program: the application object, the style, and the main window with
// an optional settings file, until the user quits.

// argv[1], when it names a settings file (contains ".xml"), is applied to the window. Returns the
// result of the event loop.
int startMainWindow(int argc, char** argv);
