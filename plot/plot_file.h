#pragma once

// Writing a plot to a file, in the format its name ends in: PNG (a raster page), PDF or SVG
// (vector pages, for papers).

#include <QImage>
#include <QString>
#include <functional>

class QsiPlot;

enum class PlotFileType { Unknown, Png, Pdf, Svg };

// The type of a plot file by its name's ending (any letter case).
PlotFileType plotFileType(const QString& path);

// Writes a finished page as PNG. kStatusOk, or kStatusFail with "Unable to write the plot file
// NAME" in *error (when error is not null).
int savePlotImage(const QImage& page, const QString& path, QString* error);

// Draws a page of width x height pixels with draw (which gets an engine with a white page and
// returns a status) and writes it to path in the format of its ending. kStatusOk; draw's own
// status when it fails; kStatusFail with a message in *error for a name of any other ending or
// a file that cannot be written.
int writePlotFile(const QString& path, int width, int height, bool richText,
                  const std::function<int(QsiPlot&)>& draw, QString* error);
