/*
 * Builds the command-line help text: fixed option descriptions around a sensor-combination list
 * generated from the vocabulary, with the list wrapped to the options' description column. Only
 * that list comes from code; every other option name, default and limit in the text is literal and
 * has to be edited by hand whenever the options themselves change.
 */
#include "app/cli/command_line.h"

#include "vocabulary/vocabulary.h"

#include <QStringList>

namespace {

// Every text "-s" accepts, codes 0 to 12, wrapped to the option column.
QString sensorCombinationTexts() {
    // Each code from kCombLEEA up to, but not including, kCombOverlap2Sec is turned into its text
    // by sensorCombinationToStr, so the list follows the vocabulary's own names.
    QStringList texts;
    for (int code = kCombLEEA; code < kCombOverlap2Sec; ++code)
        texts << sensorCombinationToStr(code);
    // Added by hand, inside quotes, because the text contains a blank and has to be quoted to
    // reach the program as one argument.
    texts << QStringLiteral("\"Overlap 2-sec\"");
    // Twenty-one blanks: "  -s COMBINATION     " is 2 + 2 + 1 + 11 + 5 = 21 columns, so the
    // wrapped names line up under the option's description.
    const QString indent(21, QLatin1Char(' '));
    QString wrapped;
    QString line = indent;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Every piece but the last carries its ", " separator, so joining pieces never needs a
        // separate step.
        const QString piece = texts[i] + (i + 1 < texts.size() ? QStringLiteral(", ") : QString());
        // The line is broken when adding the piece would pass 80 columns, but only if the line
        // already holds a piece. For example, a 75-column line with a 10-column piece is broken
        // first. A piece longer than the width still goes onto a fresh line, and no empty line is
        // produced.
        if (line.size() + piece.size() > 80 && line.size() > indent.size()) {
            // Removes the blank left by the trailing ", ", so each broken line ends on its comma.
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            wrapped += line + QLatin1Char('\n');
            line = indent;
        }
        line += piece;
    }
    // The last line ends without a newline, because the literal that follows in usageText begins
    // with one.
    return wrapped + line;
}

} // namespace

// Returns the whole help text in one string.
QString usageText() {
    // The % operator joins the literal pieces and the generated list into one QString. Defaults
    // stated here, such as moments.cef, the default moments list or the image sizes, are not read
    // from the code that applies them.
    return QStringLiteral(
               "Usage: toranmoments [options] DATAFILE [DATAFILE ...]\n"
               "       toranmoments -run SETTINGS.xml\n"
               "       toranmoments [SETTINGS.xml]      (the window)\n"
               "\n"
               "Computes electron plasma moments, one record per spin, from the 3-D electron\n"
               "distributions of the Cluster TORAN analysers (CAA files in CEF or CDF format) and\n"
               "writes them to a CEF (or CDF) moments file.\n"
               "\n"
               "Data files are recognised by their dataset identifier, in any order:\n"
               "  one or two distribution files (LEEA and/or HEEA 3-D distributions, or one\n"
               "  pitch-angle file holding both sensors, which forces BFA and \"Overlap 2-sec\");\n"
               "  optionally a spacecraft-potential file (EFW), an AUX spin-axis attitude file\n"
               "  (CL_SP_AUX) and a spin-resolution magnetic-field file (FGM).\n"
               "\n"
               "Options:\n"
               "  -s COMBINATION     sensor combination, one of:\n") %
           sensorCombinationTexts() %
           QStringLiteral(
               "\n"
               "                     (default: the one the distribution files call for)\n"
               "  -c SYSTEM          coordinate system, one of: SENSOR, Sensor, SPACECRAFT,\n"
               "                     Spacecraft, GSE, BFA, \"B-field aligned\", GSM, SR2, ISR2\n"
               "                     (default: the sensor frame)\n"
               "  -off1 EV           spacecraft-potential offset in eV: the potential used is\n"
               "                     this offset minus the EFW probe potential (default 0);\n"
               "                     without a potential file no correction is applied\n"
               "  -off2 VALUE [UNIT] raise of the low-energy cutoff above the spacecraft\n"
               "                     potential; UNIT is bins (energy bins) or eV (default)\n"
               "  -o FILE            the moments file to write (default moments.cef, or\n"
               "                     moments.cdf with -F cdf)\n"
               "  -F, --format FMT   cef (default) or cdf: the moments as a CDF with ISTP\n"
               "                     attributes; an output named .cdf is CDF without -F\n"
               "  --from TIME, --to TIME\n"
               "                     only the spins whose centre lies in [from, to); the moments\n"
               "                     file states this interval as its time span. TIME is ISO,\n"
               "                     e.g. 2001-02-01T12:30:00Z, or a date (midnight); either\n"
               "                     may be left out\n"
               "  --moments LIST     what the moments file holds, comma-separated names among\n"
               "                     n, v, t, p, q, h, j, vpara, vperp, tpara, tperp, qpara,\n"
               "                     qperp, hpara, hperp, jpara, jperp, b, scp, or all (default\n"
               "                     n,v,t,vpara,vperp); p is the pressure tensor\n"
               "  --energy LOW,HIGH  integrate only energies in [LOW, HIGH) eV: whole energy\n"
               "                     bins that lie inside\n"
               "  --energy-exact     meet the energy limits exactly, cutting the edge bins\n"
               "  --energy-scp-corrected\n"
               "                     the energy limits apply to energies corrected for the\n"
               "                     spacecraft potential\n"
               "  --polar LOW,HIGH   integrate only polar bins LOW to HIGH-1 (bin numbers from 0)\n"
               "  -run FILE.xml      take every setting from a settings file; the options above\n"
               "                     (but no data file) override it\n"
               "\n"
               "Frames and the files they need:\n"
               "  SENSOR, SPACECRAFT the distribution files alone\n"
               "  GSE, SR2, ISR2     the AUX spin-axis attitude file\n"
               "  GSM                the AUX spin-axis attitude file\n"
               "  BFA                the AUX attitude and the FGM field file (the pitch-angle\n"
               "                     product is field-aligned already and needs neither)\n"
               "  The parallel and perpendicular parts (vpara, tperp, ...) need the FGM file in\n"
               "  every frame but SENSOR and SPACECRAFT, where they are fill.\n"
               "\n"
               "Plots, drawn after a successful run without any display:\n"
               "  --plot FILE.png    the moments plot of the moments file written (density,\n"
               "                     velocity and temperature)\n"
               "  --plot-moments LIST\n"
               "                     more moments for that plot, written to the moments file\n"
               "                     too: comma-separated names among n, v, t, vpara, vperp,\n"
               "                     tpara, tperp, q, qpara, qperp, h, hpara, hperp, j, jpara,\n"
               "                     jperp, b, scp (for example b,scp)\n"
               "  --plot-panels LIST exactly these moments in the moments plot, without the\n"
               "                     default density, velocity and temperature (same names)\n"
               "  --spectrogram FILE.png\n"
               "                     the energy-time spectrogram of the distribution files\n"
               "  --spectrogram-units energy-flux|number-flux|psd\n"
               "                     differential energy flux (default), differential number\n"
               "                     flux or phase space density\n"
               "  --spectrogram-energy all|above-potential|corrected\n"
               "                     every energy bin (default), only the bins above the\n"
               "                     spacecraft potential, or energies corrected by it (both\n"
               "                     need the potential file)\n"
               "  --spectrogram-sensors all|leea|heea\n"
               "                     which sensors to show (default all)\n"
               "  --spectrogram-emin EV, --spectrogram-emax EV\n"
               "                     energy axis limits (default 1 and 26000)\n"
               "  --spectrogram-cmin V, --spectrogram-cmax V\n"
               "                     colour scale limits in the chosen units (default 1e-06 to\n"
               "                     1e-03 for energy flux, 1e+01 to 1e+06 for number flux,\n"
               "                     1e-04 to 1e+03 for phase space density)\n"
               "  --plot-size WIDTHxHEIGHT\n"
               "                     size of both images in pixels, each side 100 to 8000\n"
               "                     (default 1000x1000 for the moments plot, 900x600 for the\n"
               "                     spectrogram)\n"
               "  --spectrogram-size WIDTHxHEIGHT\n"
               "                     size of the spectrogram alone, over --plot-size\n"
               "  An image name ending in .pdf or .svg gives a vector page, .png a raster image;\n"
               "  any other ending is refused.\n"
               "\n"
               "Other options:\n"
               "  -h, --help         print this text\n"
               "  --version          print the program version\n"
               "\n"
               "A run ends with exit code 0 on success, printing how many records it wrote;\n"
               "records passed over and records written as fill are counted with their reasons\n"
               "in WARNING lines on standard error. Any error prints one line \"ERROR: ...\" on\n"
               "standard error and ends with exit code 1, leaving no moments file behind;\n"
               "only a plot that cannot be drawn or written fails after the moments file is\n"
               "complete, and that file stays.\n");
}
