#pragma once

#include <QString>

// Archive dataset identifier selected by a product code for spacecraft 1..4, or an empty
// string when the code requests nothing (any unknown code, including an empty choice).
QString datasetIdForCode(const QString& code, int spacecraft);

// Builds the archive query path for the chosen spacecraft ("C1".."C4"), products and time
// range into request: 100 when a distribution product is requested, -27 when neither
// distribution slot is, -1 for an unknown spacecraft. The request carries the password: it is
// never to be logged.
int downloadDataPrep(QString scnStr, QString fileToran1, QString fileToran2, QString filePotential,
                     QString fileAuxGSE, QString fileMagField, QString timeRange, QString userName,
                     QString passWord, QString* request);

// The archive refuses anonymous queries; one-character names and passwords are typing slips.
bool credentialsAcceptable(const QString& userName, const QString& passWord);

// "<date>T<time>Z/<date>T<time>Z" from the editors' displayed texts.
QString archiveTimeRange(const QString& startDate, const QString& startTime,
                         const QString& stopDate, const QString& stopTime);
