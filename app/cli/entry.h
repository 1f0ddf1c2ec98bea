#pragma once

// The program's entry: the window or a one-shot command-line run, by the arguments.
int qMain(int argc, char** argv);
