#pragma once

// "Plot settings": what the moments plot shows and how the spectrogram is drawn. The window
// draws nothing itself; its buttons ask the main window for a moments replot or a spectrogram,
// and the main window reads the controls when it builds the plot record and the spectrogram run.

#include "vocabulary/vocabulary.h"

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSettings;

class PlotWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlotWindow(QWidget* parent = nullptr);

    // Asks for the PNG file to save to; an empty name means the dialog was cancelled. Tests put a
    // chooser here that answers without a modal dialog.
    using SaveFileChooser = std::function<QString(QWidget* parent)>;
    void setSaveFileChooser(SaveFileChooser chooser) { chooseSaveFile_ = std::move(chooser); }

    // The moments selection into the plot record: plotting on or off and every moment flag.
    void readMomentsSelection(sPML* plot) const;
    // Sets the check boxes and the group from the record (the persisted defaults at start-up).
    void applyMomentsSelection(const sPML& plot);
    // Writes the selection as the per-user defaults of the moments plot.
    void saveMomentsDefaults(QSettings& store) const;

    QGroupBox *plotSettingsMoments, *plotSettingsSpectro;
    QPushButton *closePlotWindowButton, *replotMoments, *replotSpectro, *saveAsDefaultsButton,
        *saveMomentsToFile, *saveSpectroToFile;
    QCheckBox *iPlotN, *iPlotV, *iPlotQ, *iPlotH, *iPlotVpara, *iPlotVperp, *iPlotQpara,
        *iPlotQperp, *iPlotHpara, *iPlotHperp, *iPlotP, *iPlotT, *iPlotTpara, *iPlotTperp, *iPlotJ,
        *iPlotJpara, *iPlotJperp, *iPlotB, *iPlotS, *iPlotScP;
    QLineEdit *spectroYmin, *spectroYmax, *spectroCmin, *spectroCmax;
    QComboBox *spectroUnitsCombo, *spectroAnodesCombo, *spectroEnergyCombo, *spectroSensorCombo;

signals:
    // An empty file name: nothing is saved.
    void remakeMomentsPlot(QString fileName);
    void makeSpectrogramPlot(QString fileName);

public slots:
    void slotReplotMoments();
    void slotPlotSpectro();
    void slotSaveMomentsToFile();
    void slotSaveSpectroToFile();
    void closePlotWindow();
    void saveAsDefaultsSlot();

private:
    QWidget* buildMomentsGroup();
    QWidget* buildSpectroGroup();

    SaveFileChooser chooseSaveFile_;
};
