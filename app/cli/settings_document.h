#pragma once

// Writing side of the XML settings files (document type "TORANmomentsCaaML", root
// "toranmoments"). The values are the plain fields the reader collects, so a written file read
// back gives the same record.

#include "app/cli/toranmoments_parser.h"

#include <QString>

// The version text written into every settings file.
inline constexpr const char* kSettingsDocumentVersion = "0.7.4.6";

// The whole document: the document type declaration as its first line (no XML declaration),
// then the root with one child per group, indented by one blank per level.
QString settingsDocumentText(const ToranmomentsParser& values);

// Writes the document as UTF-8 to a temporary file beside `fileName` and renames it into place,
// so an existing file is never left half-written. Returns kStatusOk, or kStatusFail with the
// reason in `errorMessage` (when given) and the old file untouched.
int writeSettingsDocument(const QString& fileName, const ToranmomentsParser& values,
                          QString* errorMessage = nullptr);

// The name a chosen file is saved under: ".xml" is appended unless the name already ends in
// exactly ".xml" (upper-case ".XML" does not count).
QString settingsFileNameWithExtension(const QString& chosenName);
