#pragma once

// The run options every task of a plan shares, as the moments program takes them on its command
// line, and what they demand of a task's inputs.

#include <QString>
#include <QStringList>

struct TaskOptions {
    QString sensors;      // -s text; empty: taken from the distribution files
    QString coordinates;  // -c text; empty: the program's default
    QString offset1;      // -off1 value; empty: not given
    QString offset2;      // -off2 value; empty: not given
    QString offset2Units; // "bins" or "eV" after -off2; empty: not given
    QString settingsFile; // absolute path of a settings file; empty: none
    QString format;       // --format value passed through; empty: the program's default
};

// What a task of 3-D distributions cannot do without under these options. A pitch-angle task is
// field-aligned already and needs only the potential when asked for.
struct InputNeeds {
    bool leea = false; // the sensor combination is LEEA alone
    bool heea = false; // ... HEEA alone
    bool potential = false;
    bool field = false;
    bool attitude = false;
    QString potentialWhy, fieldWhy, attitudeWhy; // the option that asks, for the plan's reasons
};

// Reads the needs from the options (and from the settings file when one is named). False with
// *error set when a value is not one the moments program takes or the settings file cannot be
// read.
bool inputNeeds(const TaskOptions& options, InputNeeds* needs, QString* error);

// The options as moments-program arguments, placed before the input files. A settings file is
// not among them: each task writes its own copy naming its files.
QStringList optionArguments(const TaskOptions& options);

// The file ending of the moments output: "cdf" when the format asks for it, else "cef".
QString outputEnding(const TaskOptions& options);
