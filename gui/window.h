#pragma once

// The main window: input files and archive download on two tabs, the spacecraft-potential
// correction, the sensor combination and coordinate system, and the buttons that open the
// dialogs, start a calculation, and load or save settings files.

#include "gui/user_dialogs.h"
#include "vocabulary/vocabulary.h"

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

class calculateMomentsThread;
class DataTab;
class FilesTab;
class IntegrationWindow;
class OutputWindow;
class PlotMoments;
class PlotSpectrogram;
class PlotWindow;
class SpectrogramRunner;
class generateSpectrogramThread;
struct DownloadResult;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class ToranmomentsParser;

class Window : public QMainWindow {
    Q_OBJECT
public:
    // `fileToLoad`: a settings file applied once the window is built (none when empty). The
    // dialogs default to the real modal ones; a test passes its own.
    explicit Window(const QString& fileToLoad = QString(), UserDialogs* dialogs = nullptr);
    ~Window() override;

    // The file names of the current or last calculation.
    QString userFileToran1, userFileToran2, userFilePotential, userFileAuxGSE, userFileMagField,
        userFileOut, userDirOut;

    QTabWidget* tabWidget;
    FilesTab* filesTabPage;
    DataTab* dataTabPage;
    QProgressBar* progressBar;

    QPushButton *generateMomentsAction, *integrationAction, *outputAction, *spectroViewerAction,
        *loadSMXAction, *saveSMXAction, *quitAction;

    calculateMomentsThread* calculationThread;
    // Draws the spectrograms on its own thread and shows them in spectrogramWindow.
    SpectrogramRunner* spectrogramRunner;
    generateSpectrogramThread* spectrogramThread;

    IntegrationWindow* integrationWindow;
    OutputWindow* outputWindow;
    PlotWindow* plotWindow;
    PlotMoments* momentsWindow;
    PlotSpectrogram* spectrogramWindow;

    QLineEdit* potentialOffset1;
    QLineEdit* potentialOffset2;
    QComboBox* potentialOffset2Units;
    QComboBox* sensorCombiSelect;
    QComboBox* coordSelect;

    // The run settings, owned here and read by the calculation thread while it runs.
    sWML myWML;
    sPML myPML;
    momCalcParams myParams;

    QGroupBox* potentialGroup;

    // The last moments plot the calculation thread delivered.
    QImage lastMomentsImage;

    // Applies a settings file to the widgets; an empty name or an unreadable file does nothing.
    void loadSMXonly(const QString& fileName);
    // Writes the widgets' settings to a file (".xml" appended unless the name ends in it);
    // reports a file that cannot be written in an error box.
    void saveSMXonly(const QString& chosenName);

public slots:
    void generateMoments();
    void generateMomentsPlotOnly(const QString& plotFile);
    void displayIntegration();
    void displayOutput();
    void saveSMX();
    void loadSMX();
    void errorBox(const QStringList& texts);

    void displayMessage(int status, const QString& message, int numRecords);
    void slotUpdateStatusBar();
    void slotUpdateStatusBarProgress(int what);
    void slotSpinsDone(int spins);
    void slotModifiedOutputDir(const QString& dir);

    // Fills the files tab from data files by their content (dataset identification); returns
    // the names that are no input of a calculation.
    QStringList fillFilesByContent(const QStringList& fileNames);

    void displayPlot();
    void displayMomentsPlotImage(const QImage& image);
    // A spectrogram of the files tab's inputs with the plot window's choices; nothing happens
    // while one is being made. An empty plotFile: the image is not saved.
    void makeSpectrogram(const QString& plotFile);

    // The archive download of the data tab: progress of the transfer, the files it brought,
    // the lines the archive lists as available, and a failed or refused download.
    void slotTransferProgress(qint64 received, qint64 total);
    void slotFilesDownloaded(const DownloadResult& roles);
    void slotAvailableDataListed(const QStringList& lines);
    void downloadAborted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void generateMomentsDo(int whatToDo, const QString& plotFile);
    // The plot selection of the next calculation, from the plot window once it exists; saved to
    // plotFile when that is not empty.
    void takePlotSettings(const QString& plotFile);
    void loadSettings();
    void applySettings(const ToranmomentsParser& settings);
    void showDialog(QWidget* dialog);
    void buildLayout();
    void buildPlotWindows();
    void connectDownload();
    void resetProgressBar();

    std::unique_ptr<UserDialogs> ownDialogs_;
    UserDialogs* dialogs_;
    // The moments file the last calculation wrote, which a replot draws (empty before the first:
    // a replot then draws the file the output dialog names).
    QString lastMomentsDir_, lastMomentsFile_;
    bool stopping_ = false;        // a quit stopped the running calculation
    bool awaitingOutcome_ = false; // a calculation was started and its outcome not yet shown
};
