#pragma once

// "Output settings": where the moments file goes, which moments it holds and which spins are
// filtered out; the selection can be kept as the per-user default.

#include "app/cli/persisted_defaults.h"
#include "engine/run_request.h"
#include "vocabulary/vocabulary.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class UserDialogs;

class OutputWindow : public QWidget {
    Q_OBJECT
public:
    explicit OutputWindow(UserDialogs* dialogs, QWidget* parent = nullptr);

    // The include boxes as an output selection (magnitude flags off), and back.
    sWML includes() const;
    void setIncludes(const sWML& include);
    OutputFilters filters() const;
    void setFilters(const OutputFilters& filters);
    // The moments file's format; choosing one also gives a file name ending in .cef or .cdf the
    // other ending.
    MomentsFormat format() const;
    void setFormat(MomentsFormat format);

    QCheckBox *inclOutN, *inclOutV, *inclOutQ, *inclOutH, *inclOutVpara, *inclOutVperp,
        *inclOutQpara, *inclOutQperp, *inclOutHpara, *inclOutHperp, *inclOutP, *inclOutT,
        *inclOutTpara, *inclOutTperp, *inclOutB, *inclOutScP, *inclOutJ, *inclOutJpara,
        *inclOutJperp;
    QCheckBox *filterQUA, *filterEFW, *filterWHI, *filterStats, *filterDataStream;
    QPushButton *saveAsDefaultsButton, *closeOutputButton, *selectAllMoments, *selectAllFilters;
    QLineEdit* outputDirectoryEdit;
    QLineEdit* outputFileEdit;
    QComboBox* outputFormatCombo; // CEF, CDF
    QString currentOutputDirectory;

public slots:
    void closeOutputWindow();
    void slotSelectOutputDirectory();
    void slotSelectAllMoments();
    void slotSelectAllFilters();
    void saveAsDefaultsSlot();

private:
    UserDialogs* dialogs_;
};
