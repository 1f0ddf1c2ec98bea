#pragma once

#include <QString>

// The texts that describe one variable, shared by the CEF and CDF readers.
struct variableMetaData {
    QString NAME, PARAMETER_TYPE, PROPERTY, UNITS, SCALEMIN, SCALEMAX, SCALETYP, FILLVAL, SIZES,
        LABLAXIS, LABEL_1, LABEL_2, VALUE_TYPE, DISPLAYTYPE, DEPEND_0, DEPEND_1, DEPEND_2, DEPEND_3,
        REPRESENTATION_1, DELTA_PLUS, DELTA_MINUS, FIELDNAME, VAR_TYPE, ENTITY;
};

// File-level texts, shared by the CEF and CDF readers.
struct globalMetaData {
    QString OBSERVATORY, EXPERIMENT, DATASET_ID, DATASET_TITLE, LOGICAL_SOURCE;
};

// Variable type codes of the readers.
inline constexpr int kTypeText = 0; // text or ISO time
inline constexpr int kTypeInt = 1;
inline constexpr int kTypeFloat = 2;
inline constexpr int kTypeDouble = 3;
inline constexpr int kTypeUByte = 4;  // CDF only
inline constexpr int kTypeInt16 = 12; // CDF only

// The field of a variable's description named by an attribute name (exact letter case; "FIELDNAM"
// gives FIELDNAME). "SIZES" is answered only where the format keeps it as an attribute (CDF).
// The empty text for any other name.
QString variableMetaDataField(const variableMetaData& m, const QString& name, bool acceptSizes);
