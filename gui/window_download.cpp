// The window's side of an archive download from the data tab: the transfer on the progress bar,
// the texts in the status bar, failures in a box, and the files it brought in the files tab.

#include "download/archive_download.h"
#include "gui/data_tab.h"
#include "gui/download_runner.h"
#include "gui/files_tab.h"
#include "gui/window.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>

void Window::connectDownload() {
    DownloadRunner* runner = dataTabPage->downloadRunner;
    connect(runner, &DownloadRunner::statusText, this, [this](const QString& text, int timeoutMs) {
        statusBar()->showMessage(text, timeoutMs);
    });
    connect(runner, &DownloadRunner::errorBox, this, &Window::errorBox);
    connect(runner, &DownloadRunner::transferProgress, this, &Window::slotTransferProgress);
    connect(runner, &DownloadRunner::filesDownloaded, this, &Window::slotFilesDownloaded);
    connect(runner, &DownloadRunner::availableDataListed, this, &Window::slotAvailableDataListed);
    connect(dataTabPage, &DataTab::downloadAborted, this, &Window::downloadAborted);
}

void Window::resetProgressBar() {
    progressBar->setRange(0, 100);
    progressBar->reset();
}

void Window::slotTransferProgress(qint64 received, qint64 total) {
    showTransferProgress(progressBar, received, total);
}

// A field the download brought no file for keeps what it held.
void Window::slotFilesDownloaded(const DownloadResult& roles) {
    const std::pair<const QString&, QLineEdit*> fields[] = {
        {roles.toran1, filesTabPage->editFileToran1},
        {roles.toran2, filesTabPage->editFileToran2},
        {roles.potential, filesTabPage->editFilePotential},
        {roles.auxGSE, filesTabPage->editFileAuxGSE},
        {roles.magField, filesTabPage->editFileMagField}};
    for (const auto& [file, edit] : fields) {
        if (!file.isEmpty())
            edit->setText(file);
    }
    resetProgressBar();
}

void Window::slotAvailableDataListed(const QStringList& lines) {
    dialogs_->informationBox(this, tr("Available data"), lines);
}

void Window::downloadAborted() {
    resetProgressBar();
}
