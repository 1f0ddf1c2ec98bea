// Writes PNG pictures of the window for the documentation: the main window with each tab, both
// dialogs, the window after a calculation on generated data with its moments plot, the plot
// window, and the moments and spectrogram image windows.
// Usage: toranmoments-screenshots OUTPUT_DIR

#include "app/cli/persisted_defaults.h"
#include "gui/calculate_moments_thread.h"
#include "gui/files_tab.h"
#include "gui/integration_window.h"
#include "gui/output_window.h"
#include "gui/plot_image_window.h"
#include "gui/plot_window.h"
#include "gui/user_dialogs.h"
#include "gui/window.h"
#include "plot/default_font_size.h"
#include "tools/synth/synth_run.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// Answers nothing: the pictures need no dialog of the toolkit.
class SilentDialogs : public UserDialogs {
public:
    // Error texts are kept so main can stop with them when the calculation or the spectrogram
    // fails.
    void errorBox(QWidget*, const QStringList& texts) override { errors << texts.join(' '); }
    void informationBox(QWidget*, const QString&, const QStringList&) override {}
    // Every question gets yes, so no confirmation holds up the scripted run.
    bool askYesNo(QWidget*, const QString&, const QString&) override { return true; }
    // Choosers return empty names; main fills the file and output fields directly instead.
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&) override { return {}; }
    QString directory(QWidget*, const QString&) override { return {}; }
    QStringList errors;
};

// The short wait lets pending layout and paint events run before grab(), so the picture shows the
// current tab or dialog; returns false when the PNG cannot be written.
bool save(QWidget* widget, const QString& path) {
    QTest::qWait(100);
    return widget->grab().save(path);
}

} // namespace

int main(int argc, char** argv) {
    // Test mode is switched on before the application is created, so standard locations point at
    // test folders rather than the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: toranmoments-screenshots OUTPUT_DIR\n";
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    // Holds the settings, the generated data and the moments output; QTemporaryDir removes it when
    // main returns.
    QTemporaryDir work;
    // The pictures show the window as it starts, not the defaults of whoever makes them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    // Fusion with its standard palette gives the same look whatever the desktop; if the style
    // cannot be created, the platform default is kept.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    // Copies the application's point size into defaultFontSize before any plot is drawn.
    defaultFontSize = QApplication::font().pointSize();

    synth::SynthConfig config;
    // Three hundred spins of all five products supply both the moments calculation and the
    // spectrogram.
    config.spins = 300;
    config.products = {synth::Product::Heea3d, synth::Product::Leea3d, synth::Product::Potential,
                       synth::Product::Field, synth::Product::Aux};
    synth::SynthOutputs files;
    QString error;
    if (synth::writeProducts(config, work.path() + QStringLiteral("/data"), &files, &error) !=
        100) {
        err << "cannot generate sample data: " << error << '\n';
        return 1;
    }

    SilentDialogs dialogs;
    Window w(QString(), &dialogs);
    w.show();
    // Capping the maximum at the minimum size holds the window at its smallest layout, so every
    // picture of it has the same size.
    w.setMaximumSize(w.minimumWidth(), w.minimumHeight());
    w.filesTabPage->editFileToran1->setText(files.heea3d);
    w.filesTabPage->editFileToran2->setText(files.leea3d);
    w.filesTabPage->editFilePotential->setText(files.potential);
    w.filesTabPage->editFileAuxGSE->setText(files.aux);
    w.filesTabPage->editFileMagField->setText(files.field);
    w.sensorCombiSelect->setCurrentText(QStringLiteral("TH1H2B"));
    w.coordSelect->setCurrentText(QStringLiteral("GSE"));
    w.outputWindow->outputDirectoryEdit->setText(work.path());

    // Each later save is written as "save(...) && ok" so that it still runs after an earlier
    // failure; ok ends false if any picture could not be written.
    bool ok = save(&w, outDir + QStringLiteral("/main-window-files.png"));
    // Index 1 is the tab pictured as the download tab; index 0 returns to the files tab before the
    // dialogs are shown.
    w.tabWidget->setCurrentIndex(1);
    ok = save(&w, outDir + QStringLiteral("/main-window-download.png")) && ok;
    w.tabWidget->setCurrentIndex(0);
    w.displayOutput();
    ok = save(w.outputWindow, outDir + QStringLiteral("/output-dialog.png")) && ok;
    // Each dialog is hidden after its picture so that it is not left open during the calculation.
    w.outputWindow->hide();
    w.displayIntegration();
    ok = save(w.integrationWindow, outDir + QStringLiteral("/integration-dialog.png")) && ok;
    w.integrationWindow->hide();

    w.generateMoments();
    // The action is enabled again when the run has ended; the wait gives up after five minutes.
    const bool finished =
        QTest::qWaitFor([&w] { return w.generateMomentsAction->isEnabled(); }, 300000);
    // A time-out, any error box or a missing moments image ends the program with status 1, before
    // any later picture.
    if (!finished || !dialogs.errors.isEmpty() || w.lastMomentsImage.isNull()) {
        err << "the calculation failed: " << dialogs.errors.join(QLatin1String("; ")) << '\n';
        return 1;
    }
    // The window with its status line, and the moments plot beside it.
    const QImage window = w.grab().toImage();
    const QImage plot = w.lastMomentsImage;
    // The canvas fits both images with a 16-pixel gap and is as tall as the taller one; e.g. a
    // 600x400 window and an 800x600 plot give 1416x600, and the uncovered parts show the window
    // colour.
    QImage both(window.width() + plot.width() + 16, std::max(window.height(), plot.height()),
                QImage::Format_RGB32);
    both.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&both);
    painter.drawImage(0, 0, window);
    painter.drawImage(window.width() + 16, 0, plot);
    // The painter must end before the image is saved, so that the drawing is finished.
    painter.end();
    ok = both.save(outDir + QStringLiteral("/window-after-calculation.png")) && ok;
    ok = plot.save(outDir + QStringLiteral("/moments-plot.png")) && ok;
    ok = save(w.momentsWindow, outDir + QStringLiteral("/moments-window.png")) && ok;
    w.displayPlot();
    ok = save(w.plotWindow, outDir + QStringLiteral("/plot-window.png")) && ok;

    // The wait ends as soon as the button is enabled; the visibility check below catches a wait
    // that ended without a spectrogram.
    QTest::mouseClick(w.plotWindow->replotSpectro, Qt::LeftButton);
    const bool drawn =
        QTest::qWaitFor([&w] { return w.plotWindow->replotSpectro->isEnabled(); }, 300000);
    if (!drawn || !dialogs.errors.isEmpty() || !w.spectrogramWindow->isVisible()) {
        err << "the spectrogram failed: " << dialogs.errors.join(QLatin1String("; ")) << '\n';
        return 1;
    }
    ok = save(w.spectrogramWindow, outDir + QStringLiteral("/spectrogram-window.png")) && ok;
    // A failed save is reported once, at the end, after every picture has been attempted.
    if (!ok) {
        err << "cannot write the pictures into " << outDir << '\n';
        return 1;
    }
    QTextStream(stdout) << "pictures written to " << outDir << '\n';
    return 0;
}
