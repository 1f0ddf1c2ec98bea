#pragma once

// The "Download data" tab: the time interval, the spacecraft and the archive products to fetch,
// the archive to ask and its login. Year, day of year and date of each end of the interval are
// kept describing the same day.

#include "gui/archive_choice.h"

#include <QDate>
#include <QString>
#include <QWidget>

class DownloadRunner;
struct DownloadForm;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

class DataTab : public QWidget {
    Q_OBJECT
public:
    explicit DataTab(QWidget* parent = nullptr);

    // The latest selectable date: the archive holds data to the end of the mission, so the
    // limit follows the calendar (the end of the current year).
    static QDate latestDate();

    ArchiveChoice archiveChoice() const;

    QSpinBox* stYearSpinBox;
    QSpinBox* stDoySpinBox;
    QDateEdit* stDateEdit;
    QTimeEdit* stTimeEdit;
    QSpinBox* spYearSpinBox;
    QSpinBox* spDoySpinBox;
    QDateEdit* spDateEdit;
    QTimeEdit* spTimeEdit;

    QComboBox* dataScn;
    QComboBox* dataToran1;
    QComboBox* dataToran2;
    QComboBox* dataPotential;
    QComboBox* dataAuxGSE;
    QComboBox* dataMagField;
    // Where to download from: the Cluster Science Archive (index 0, no login) or the older CAA
    // query service (index 1, with the login below).
    QComboBox* dataArchive;

    QLineEdit* authUser;
    QLineEdit* authPass;

    QPushButton* downloadData;
    QPushButton* availableData;
    QPushButton* copyTimeDate;

    // Fetches the chosen data; the main window shows its progress, texts and files.
    DownloadRunner* downloadRunner;
    // The run's output directory: a download's data directory is made below it.
    QString userDirOut;

    // The tab's choices as a download request (no password: that is read from its field only
    // when a download starts).
    DownloadForm downloadForm() const;

public slots:
    void modifiedStartYear(int year);
    void modifiedStartDoy(int doy);
    void modifiedStartDate(const QDate& date);
    void modifiedStopYear(int year);
    void modifiedStopDoy(int doy);
    void modifiedStopDate(const QDate& date);
    void copyStartToStop();
    void slotDownloadData();
    void slotAvailableData();
    // The login is asked for by the CAA query service only; only the Cluster Science Archive
    // lists what it holds.
    void slotArchiveChosen(int index);

signals:
    void downloadAborted();

private:
    void modifiedYear(QSpinBox* year, QSpinBox* doy, QDateEdit* date);
    void modifiedDoy(QSpinBox* year, QDateEdit* date, int doy);
    void modifiedDate(QSpinBox* year, QSpinBox* doy, const QDate& date);
};
