/*
 * ModalUserDialogs answers each UserDialogs call with the stock QMessageBox or QFileDialog
 * function, each of which blocks until the user closes it.
 */
#include "gui/user_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

void ModalUserDialogs::errorBox(QWidget* parent, const QStringList& texts) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Critical);
    // An empty list gives a box with no text, and entries after the second are ignored.
    if (!texts.isEmpty())
        box.setText(texts.at(0));
    if (texts.size() >= 2)
        box.setInformativeText(texts.at(1));
    box.exec();
}

void ModalUserDialogs::informationBox(QWidget* parent, const QString& title,
                                      const QStringList& lines) {
    QMessageBox::information(parent, title, lines.join(QLatin1Char('\n')));
}

bool ModalUserDialogs::askYesNo(QWidget* parent, const QString& title, const QString& question) {
    // No is the default button, and any answer other than Yes gives false.
    return QMessageBox::question(parent, title, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString ModalUserDialogs::openFileName(QWidget* parent, const QString& filter) {
    // Empty caption and start directory leave both to the toolkit's defaults.
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString ModalUserDialogs::saveFileName(QWidget* parent, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
}

QString ModalUserDialogs::directory(QWidget* parent, const QString& caption) {
    return QFileDialog::getExistingDirectory(parent, caption);
}
