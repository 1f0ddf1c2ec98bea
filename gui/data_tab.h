#pragma once

// The "Download data" tab: the time interval, the spacecraft and the archive products to fetch,
// the archive to ask and its login. Year, day of year and date of each end of the interval are
// kept describing the same day.

#include "gui/archive_choice.h"

#include <QDate>
#include <QWidget>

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

    // The Cluster Science Archive (the first item, the default) or the older query service. The
    // login fields serve only the older service, "&Available data" only the newer one.
    QComboBox* dataArchive;
    QLineEdit* authUser;
    QLineEdit* authPass;

    QPushButton* downloadData;
    QPushButton* availableData;
    QPushButton* copyTimeDate;

public slots:
    void modifiedStartYear(int year);
    void modifiedStartDoy(int doy);
    void modifiedStartDate(const QDate& date);
    void modifiedStopYear(int year);
    void modifiedStopDoy(int doy);
    void modifiedStopDate(const QDate& date);
    void copyStartToStop();
    // Enables the controls the chosen archive uses.
    void archiveChanged();

    // --- Archive download (filled in by the download work) -------------------------------------
    void slotDownloadData();
    void slotAvailableData();

private:
    void modifiedYear(QSpinBox* year, QSpinBox* doy, QDateEdit* date);
    void modifiedDoy(QSpinBox* year, QDateEdit* date, int doy);
    void modifiedDate(QSpinBox* year, QSpinBox* doy, const QDate& date);
};
