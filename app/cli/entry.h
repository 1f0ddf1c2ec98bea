#pragma once

// The program's entry: the window or a one-shot command-line run, by the arguments.

class CommandLinePlotter;

// Starts window operation and returns the result of its event loop.
using WindowStarter = int (*)(int argc, char** argv);

int qMain(int argc, char** argv);
// The same, with the plotter that draws the images a command-line run asks for (and creates the
// application object of such a run; without one the plot options are refused), and the window
// (without one, asking for the window is an error).
int qMain(int argc, char** argv, CommandLinePlotter* plotter, WindowStarter startWindow = nullptr);
