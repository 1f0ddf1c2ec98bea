#pragma once

// The worker thread that draws a spectrogram away from the window: its inputs are copied in
// before start(), the image and the status come back through queued signals.

#include <QImage>
#include <QString>
#include <QThread>

class generateSpectrogramThread : public QThread {
    Q_OBJECT
public:
    explicit generateSpectrogramThread(QObject* parent = nullptr) : QThread(parent) {}

    double yMin = 1.0, yMax = 3e4, cMin = 1.0, cMax = 1e5;
    int plotHeight = 600, plotWidth = 900;
    QString units; // the window's units text
    QString filePotential, fileToran1, fileToran2, fileToSave;
    double scpOff1 = 0.0, scpOff2 = 0.0;
    int scpOff2units = 1;
    int spectroPolars = 0, spectroEnergy = 0, spectroSensors = 0;
    QImage spectroQImage;

signals:
    void thePlot(QImage image);
    void returnedStatus(int status);

protected:
    void run() override;
};
