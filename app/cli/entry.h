#pragma once

// The program's entry: the window or a one-shot command-line run, by the arguments.

class CommandLinePlotter;

int qMain(int argc, char** argv);
// The same, with the plotter that draws the images a command-line run asks for (and creates the
// application object of such a run); without one the plot options are refused.
int qMain(int argc, char** argv, CommandLinePlotter* plotter);
