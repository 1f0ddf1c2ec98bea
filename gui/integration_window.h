/*
 * Declares the integration settings window; its widgets are public so that other code can read the
 * energy and polar limits, the exact-limits and potential-corrected switches, and whether each
 * restriction is on.
 */
#pragma once

// "Integration settings": restricted energy and polar-angle integration.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class IntegrationWindow : public QWidget {
    Q_OBJECT
public:
    explicit IntegrationWindow(QWidget* parent = nullptr);

    QPushButton* energyFileButton;
    QLineEdit* energyLowEdit;
    QLineEdit* energyHighEdit;
    QGroupBox* energyIntGroup;
    QLineEdit* energyFileEdit;
    QComboBox* energyIntSelect;
    QCheckBox* energyIntType;
    QCheckBox* energyIntSpType;
    QLineEdit* polarLowEdit;
    QLineEdit* polarHighEdit;
    QGroupBox* polarIntGroup;
    QPushButton* closeIntegrationButton;

public slots:
    void closeIntegrationWindow();
    void slotEnergyIntSelect(int index);
};
