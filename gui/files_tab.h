#pragma once

// The "Input files" tab: the five input files of a calculation, typed or chosen with a dialog.

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class UserDialogs;

class FilesTab : public QWidget {
    Q_OBJECT
public:
    explicit FilesTab(UserDialogs* dialogs, QWidget* parent = nullptr);

    QLineEdit* editFileToran1;
    QLineEdit* editFileToran2;
    QLineEdit* editFilePotential;
    QLineEdit* editFileAuxGSE;
    QLineEdit* editFileMagField;

    // The names last chosen with the dialogs.
    QString userFileToran1, userFileToran2, userFilePotential, userFileAuxGSE, userFileMagField;

    QPushButton* selectEditFileToran1;
    QPushButton* selectEditFileToran2;
    QPushButton* selectEditFilePotential;
    QPushButton* selectEditFileAuxGSE;
    QPushButton* selectEditFileMagField;

public slots:
    // Each opens a file dialog for its row; a cancelled dialog empties the row.
    void slotEditFileToran1();
    void slotEditFileToran2();
    void slotEditFilePotential();
    void slotEditFileAuxGSE();
    void slotEditFileMagField();

private:
    void choose(const QString& filter, QString* chosen, QLineEdit* edit);

    UserDialogs* dialogs_;
};
