#pragma once

// Shared pieces of the window tests: dialogs that answer from a script and record what they
// showed, generated archive files, and waiting for a calculation to end.

#include "gui/user_dialogs.h"
#include "tools/synth/synth_run.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class Window;

namespace guitest {

class ScriptedDialogs : public UserDialogs {
public:
    void errorBox(QWidget* parent, const QStringList& texts) override;
    void informationBox(QWidget* parent, const QString& title, const QStringList& lines) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& question) override;
    QString openFileName(QWidget* parent, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& filter) override;
    QString directory(QWidget* parent, const QString& caption) override;

    std::vector<QStringList> errors;      // every error box, in order
    std::vector<QStringList> information; // the lines of every information box, in order
    QStringList questions;                // every question asked
    bool answerYes = true;                // the answer to every question
    std::deque<QString> fileAnswers;      // answers of the file and directory choosers, in order
    QStringList filters;                  // the filter (or caption) of each chooser opened
};

// A few spins of spacecraft 1, constant plasma, with the given products written as CEF files into
// a fresh folder.
synth::SynthOutputs generateProducts(const QString& name, int spins,
                                     std::vector<synth::Product> products);

// The folder that holds the per-user settings of the test process (set up by the test entry), and
// an emptied program store in it.
QString settingsDir();
void clearProgramStore();

// Waits until the window's calculation thread has ended and its outcome has been shown; false on
// a time-out.
bool waitForCalculation(Window& window);

// The record lines of a moments file (between the data-section start and its end marker), or
// empty when it cannot be read.
QStringList dataLines(const QString& path);

} // namespace guitest
