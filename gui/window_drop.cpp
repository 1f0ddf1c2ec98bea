// Data files dropped onto the window fill the files tab by what they contain.

#include "gui/files_tab.h"
#include "gui/window.h"
#include "input/read_file.h"
#include "vocabulary/product_codes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

namespace {

// Timeout for the status-bar message that lists unused files: 4000 milliseconds.
constexpr int kMessageMillis = 4000;

// URLs that are not local files are skipped. Null mime data or data without URLs gives an empty
// list, and dragEnterEvent then refuses the drag.
QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

// The name is passed in the file-system encoding that QFile::encodeName gives. The result is
// compared with the kProduct codes.
int productOf(const QString& fileName) {
    return quickCheckFileType(QFile::encodeName(fileName).constData());
}

} // namespace

// Distribution files go to the two sensor rows in the order given. A single one-sensor file
// joins a one-sensor file of the other sensor already in row 1 as row 2; otherwise it replaces
// row 1. The pitch-angle product holds both sensors, so it takes row 1 and empties row 2.
QStringList Window::fillFilesByContent(const QStringList& fileNames) {
    QStringList distributions;
    QList<int> distributionTypes;
    QStringList unused;
    // Every name is classified by its content. Potential, field and auxiliary files overwrite
    // their field at once, so among several of one kind the last one dropped wins.
    for (const QString& name : fileNames) {
        const int product = productOf(name);
        switch (product) {
        case kProductLEEA:
        case kProductHEEA:
        case kProductTwoSensor:
            distributions << name;
            distributionTypes << product;
            break;
        case kProductPotentialL3:
        case kProductPotentialL2:
            filesTabPage->editFilePotential->setText(name);
            break;
        case kProductFieldSpin:
            filesTabPage->editFileMagField->setText(name);
            break;
        case kProductAux:
            filesTabPage->editFileAuxGSE->setText(name);
            break;
        default:
            unused << name;
            break;
        }
    }
    // Example: row 1 holds a LEEA file and a HEEA file is dropped, so the HEEA file goes to row 2.
    // A second LEEA file would replace row 1 instead. An empty or unrecognised row 1 also gives a
    // replace.
    if (distributions.size() == 1) {
        const int product = distributionTypes.first();
        const int inRow1 = productOf(filesTabPage->editFileToran1->text());
        const bool otherSensor = product != kProductTwoSensor &&
                                 (inRow1 == kProductLEEA || inRow1 == kProductHEEA) &&
                                 inRow1 != product;
        if (otherSensor) {
            filesTabPage->editFileToran2->setText(distributions.first());
        } else {
            filesTabPage->editFileToran1->setText(distributions.first());
            if (product == kProductTwoSensor)
                filesTabPage->editFileToran2->clear();
        }
    } else if (distributions.size() >= 2) {
        // With two or more files, the first two in drop order fill the rows and row 2 is not
        // cleared for a two-sensor file. Every file after the second is reported as unused.
        filesTabPage->editFileToran1->setText(distributions.at(0));
        filesTabPage->editFileToran2->setText(distributions.at(1));
        for (int k = 2; k < distributions.size(); ++k)
            unused << distributions.at(k);
    }
    return unused;
}

// The drag is offered only when it carries at least one local file.
void Window::dragEnterEvent(QDragEnterEvent* event) {
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Window::dropEvent(QDropEvent* event) {
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Unused files are listed by their base names only, joined with commas.
    const QStringList unused = fillFilesByContent(files);
    if (!unused.isEmpty()) {
        QStringList names;
        for (const QString& name : unused)
            names << QFileInfo(name).fileName();
        statusBar()->showMessage(tr("Not used as input: %1").arg(names.join(QLatin1String(", "))),
                                 kMessageMillis);
    }
}
