/*
 * Pulls the plot options out of a command line into a PlotOptions and passes every other argument
 * on in its original order. takePlotOptions matches each argument whole against kOptions, takes
 * the next argument as its value, and lets applyOption check and store it. The word tables, the
 * number and size parsers and addMoments do that checking. Default colour limits and the
 * cross-checks between options run only after the whole line is read, so options may come in any
 * order. Default panels and sizes are filled in last, once every option is known.
 */
#include "app/cli/plot_options.h"

#include "app/cli/moment_catalogue.h"

#include <QStringList>
#include <cmath>
#include <cstring>

namespace {

enum class Option {
    Plot,
    PlotMoments,
    PlotPanels,
    PlotSize,
    SpectroSize,
    Spectrogram,
    SpectroUnits,
    SpectroEnergy,
    SpectroSensors,
    SpectroEmin,
    SpectroEmax,
    SpectroCmin,
    SpectroCmax,
};

struct OptionName {
    const char* name;
    Option option;
};

// Names are compared whole with strcmp, so "--plot=a.png" or an abbreviation is no plot option and
// passes through to the rest of the line; the order of the entries therefore does not matter.
constexpr OptionName kOptions[] = {
    {"--plot", Option::Plot},
    {"--plot-moments", Option::PlotMoments},
    {"--plot-panels", Option::PlotPanels},
    {"--plot-size", Option::PlotSize},
    {"--spectrogram-size", Option::SpectroSize},
    {"--spectrogram", Option::Spectrogram},
    {"--spectrogram-units", Option::SpectroUnits},
    {"--spectrogram-energy", Option::SpectroEnergy},
    {"--spectrogram-sensors", Option::SpectroSensors},
    {"--spectrogram-emin", Option::SpectroEmin},
    {"--spectrogram-emax", Option::SpectroEmax},
    {"--spectrogram-cmin", Option::SpectroCmin},
    {"--spectrogram-cmax", Option::SpectroCmax},
};

// A value word and the code it stands for.
struct Word {
    const char* text;
    int code;
};

// The codes are what lands in the spectrogram's units, energy and sensors fields. Words match
// exactly and case-sensitively, and the listed order is the order shown in error messages.
// defaultColourLimits reads units codes 1, 2 and 0 as these three words.
constexpr Word kUnitsWords[] = {{"energy-flux", 1}, {"number-flux", 2}, {"psd", 0}};
constexpr Word kEnergyWords[] = {{"all", 0}, {"above-potential", 1}, {"corrected", 2}};
constexpr Word kSensorWords[] = {{"all", 0}, {"leea", 1}, {"heea", 2}};

// The largest image side accepted: a page of that size still fits comfortably in memory.
constexpr int kMaxImageSide = 8000;
// Together with kMaxImageSide this bounds both width and height of either image, inclusive.
constexpr int kMinImageSide = 100;

// Linear search over kOptions; null when the argument is no plot option.
const OptionName* findOption(const char* argument) {
    for (const OptionName& entry : kOptions)
        if (std::strcmp(entry.name, argument) == 0)
            return &entry;
    return nullptr;
}

// An option's value is missing at the end of the line and where another long option follows.
bool valueMissing(int argc, const char* const* argv, int i) {
    // A next argument that begins with two dashes is read as the next option, so no value can
    // start with "--": "--plot --spectrogram s.png" reports --plot as needing a value.
    return i + 1 >= argc || argv[i + 1] == nullptr || std::strncmp(argv[i + 1], "--", 2) == 0;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString invalidValue(const char* option, const QString& value, const QString& expected) {
    return QStringLiteral("invalid value ") % quoted(value) % QStringLiteral(" for ") %
           QLatin1String(option) % QStringLiteral(" (") % expected % QLatin1Char(')');
}

// Sets *code only on a match; otherwise *code keeps its previous value and the caller reports the
// accepted words.
template <size_t N> bool wordCode(const Word (&words)[N], const QString& value, int* code) {
    for (const Word& word : words) {
        if (value == QLatin1String(word.text)) {
            *code = word.code;
            return true;
        }
    }
    return false;
}

template <size_t N> QString wordList(const Word (&words)[N]) {
    QStringList texts;
    for (const Word& word : words)
        texts << QLatin1String(word.text);
    return texts.join(QStringLiteral(", "));
}

bool positiveNumber(const QString& value, double* number) {
    bool ok = false;
    const double parsed = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(parsed) || parsed <= 0.0)
        return false;
    *number = parsed;
    return true;
}

// Splits on a lower-case 'x' only: "800x600" gives 800 and 600, while "800X600" and "800x600x2"
// fail because the split does not give exactly two parts. Each side must lie in
// kMinImageSide..kMaxImageSide inclusive, and neither output is written unless both pass.
bool imageSize(const QString& value, int* width, int* height) {
    const QStringList sides = value.split(QLatin1Char('x'));
    if (sides.size() != 2)
        return false;
    bool okWidth = false, okHeight = false;
    const int w = sides[0].toInt(&okWidth);
    const int h = sides[1].toInt(&okHeight);
    if (!okWidth || !okHeight || w < kMinImageSide || h < kMinImageSide || w > kMaxImageSide ||
        h > kMaxImageSide)
        return false;
    *width = w;
    *height = h;
    return true;
}

// Only entries marked drawn are offered, matching what addMoments accepts.
QString momentNames() {
    QStringList names;
    for (const MomentEntry& moment : kMomentCatalogue)
        if (moment.drawn)
            names << QLatin1String(moment.name);
    return names.join(QStringLiteral(", "));
}

// Adds the moments of a comma-separated list to both selections.
bool addMoments(const char* option, const QString& list, PlotOptions* options, QString* error) {
    // Empty pieces are skipped, so "a,,b," adds a and b, and a list of commas alone adds nothing
    // yet succeeds. Repeated names are harmless because each only sets flags to true.
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        const MomentEntry* found = findMoment(name);
        // A name missing from the catalogue and one present but not drawn get the same message.
        // The first bad name stops the list, and the names before it stay set.
        if (found == nullptr || !found->drawn) {
            *error = QStringLiteral("unknown moment ") % quoted(name) % QStringLiteral(" for ") %
                     QLatin1String(option) % QStringLiteral(" (one of ") % momentNames() %
                     QLatin1Char(')');
            return false;
        }
        // Each catalogue entry holds two pointers to members, one flag in the plot selection and
        // one in the written moments, so a plotted moment is also required in the moments file.
        options->selection.*(found->plot) = true;
        options->written.*(found->write) = true;
    }
    return true;
}

// Images are written as PNG, PDF or SVG by the name's ending; any other name is refused before
// the run rather than written as a PNG under a misleading name.
bool imageName(const QString& value) {
    // Compared in lower case, so "A.PNG" is accepted and kept as typed.
    const QString lower = value.toLower();
    return lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".pdf")) ||
           lower.endsWith(QLatin1String(".svg"));
}

// Checks one option's value and stores it in *options; on false the message is in *error. A
// refused value is not stored, though --plot-panels marks panelsChosen before its list is checked.
// Every case returns, so the trailing false is reached only by a value outside the enum.
bool applyOption(Option option, const char* name, const QString& value, PlotOptions* options,
                 QString* error) {
    SpectrogramRequest& spectro = options->spectro;
    double number = 0.0;
    switch (option) {
    case Option::Plot:
    case Option::Spectrogram:
        if (!imageName(value)) {
            *error = invalidValue(name, value,
                                  QStringLiteral("a file name ending in .png, .pdf or .svg"));
            return false;
        }
        (option == Option::Plot ? options->momentsPng : spectro.pngPath) = value;
        return true;
    case Option::PlotMoments:
        return addMoments(name, value, options, error);
    case Option::PlotPanels:
        // With this set, takePlotOptions leaves out the default density, velocity and temperature
        // panels.
        options->panelsChosen = true;
        return addMoments(name, value, options, error);
    case Option::SpectroSize:
        if (imageSize(value, &spectro.width, &spectro.height))
            return true;
        *error = invalidValue(name, value,
                              QStringLiteral("WIDTHxHEIGHT, each side %1 to %2 pixels")
                                  .arg(kMinImageSide)
                                  .arg(kMaxImageSide));
        return false;
    case Option::PlotSize:
        if (imageSize(value, &options->width, &options->height))
            return true;
        *error = invalidValue(name, value,
                              QStringLiteral("WIDTHxHEIGHT, each side %1 to %2 pixels")
                                  .arg(kMinImageSide)
                                  .arg(kMaxImageSide));
        return false;
    case Option::SpectroUnits:
        if (wordCode(kUnitsWords, value, &spectro.units))
            return true;
        *error = invalidValue(name, value, wordList(kUnitsWords));
        return false;
    case Option::SpectroEnergy:
        if (wordCode(kEnergyWords, value, &spectro.energy))
            return true;
        *error = invalidValue(name, value, wordList(kEnergyWords));
        return false;
    case Option::SpectroSensors:
        if (wordCode(kSensorWords, value, &spectro.sensors))
            return true;
        *error = invalidValue(name, value, wordList(kSensorWords));
        return false;
    case Option::SpectroEmin:
    case Option::SpectroEmax:
    case Option::SpectroCmin:
    case Option::SpectroCmax:
        // Both axes are logarithmic: only positive limits have a place on them.
        if (!positiveNumber(value, &number)) {
            *error = invalidValue(name, value, QStringLiteral("a positive number"));
            return false;
        }
        // The four limit options share the parsing above and differ only in the field they fill.
        if (option == Option::SpectroEmin)
            spectro.energyMin = number;
        else if (option == Option::SpectroEmax)
            spectro.energyMax = number;
        else if (option == Option::SpectroCmin)
            spectro.colourMin = number;
        else
            spectro.colourMax = number;
        return true;
    }
    return false;
}

bool tunesMomentsPlot(Option option) {
    return option == Option::PlotMoments || option == Option::PlotPanels;
}

// Every option counts except the two image names and the moments-plot options. --spectrogram-size
// therefore needs --spectrogram, while --plot-size serves both images and is checked on its own.
bool tunesSpectrogram(Option option) {
    return option != Option::Plot && option != Option::PlotMoments &&
           option != Option::PlotPanels && option != Option::PlotSize &&
           option != Option::Spectrogram;
}

// The limits may come from one option each or from the defaults: they are checked together.
// Colour limits that suit each unit's values for magnetospheric electrons of tens of eV to
// tens of keV: the energy-flux range, divided by E (number flux) or by E^2 (phase space density)
// over that energy range. With one range for every unit a number-flux page was all maximum.
void defaultColourLimits(int units, bool minGiven, bool maxGiven, SpectrogramRequest* spectro) {
    // Any units code other than 2 or 0 gets the energy-flux range. A limit given on the command
    // line is kept as is, so a lone --spectrogram-cmin may end up above the default maximum;
    // limitsRise then refuses it.
    double low = 1e-6, high = 1e-3; // ergs/(cm^2 s sr eV)
    if (units == 2) {
        low = 1e1; // 1/(cm^2 s sr eV)
        high = 1e6;
    } else if (units == 0) {
        low = 1e-4; // s^3/km^6
        high = 1e3;
    }
    if (!minGiven)
        spectro->colourMin = low;
    if (!maxGiven)
        spectro->colourMax = high;
}

bool limitsRise(const SpectrogramRequest& spectro, QString* error) {
    // Both ranges must strictly rise, so equal limits fail. Energy is checked first, so when both
    // ranges are bad only the energy message is given.
    if (spectro.energyMin >= spectro.energyMax) {
        *error = QStringLiteral("the spectrogram's energy limits must rise: %1 to %2 eV")
                     .arg(spectro.energyMin)
                     .arg(spectro.energyMax);
        return false;
    }
    if (spectro.colourMin >= spectro.colourMax) {
        *error = QStringLiteral("the spectrogram's colour limits must rise: %1 to %2")
                     .arg(spectro.colourMin)
                     .arg(spectro.colourMax);
        return false;
    }
    return true;
}

} // namespace

int takePlotOptions(int argc, const char* const* argv, PlotOptions* options,
                    std::vector<const char*>* rest, QString* error) {
    *options = PlotOptions();
    // Both outputs are cleared first, so nothing from an earlier call remains; with no argv or
    // argc below 1 the call succeeds with both empty.
    rest->clear();
    if (argv == nullptr || argc < 1)
        return kStatusOk;
    // argv[0] leads *rest so the remaining arguments read as a command line of their own.
    rest->push_back(argv[0]);

    // The first option seen of each kind names the error when its image is missing; sizeOption
    // ends up holding the last --plot-size seen.
    const char* firstMomentsTuning = nullptr;
    const char* firstSpectroTuning = nullptr;
    const char* sizeOption = nullptr;
    bool colourMinGiven = false, colourMaxGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // A null entry is passed on to *rest as it stands rather than matched.
        const OptionName* entry = argument != nullptr ? findOption(argument) : nullptr;
        if (entry == nullptr) {
            rest->push_back(argument);
            continue;
        }
        if (valueMissing(argc, argv, i)) {
            *error = QStringLiteral("option ") % QLatin1String(entry->name) %
                     QStringLiteral(" needs a value");
            return kStatusFail;
        }
        // The ++i consumes the value, so the loop does not look at it again.
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (!applyOption(entry->option, entry->name, value, options, error))
            return kStatusFail;
        // These are recorded only after the value is accepted; an option that fails has already
        // ended the call.
        if (tunesMomentsPlot(entry->option) && firstMomentsTuning == nullptr)
            firstMomentsTuning = entry->name;
        if (tunesSpectrogram(entry->option) && firstSpectroTuning == nullptr)
            firstSpectroTuning = entry->name;
        if (entry->option == Option::PlotSize)
            sizeOption = entry->name;
        // The flags record whether each colour limit was given, so defaultColourLimits fills only
        // the missing ones. A repeated option overwrites the value while its flag stays true.
        colourMinGiven = colourMinGiven || entry->option == Option::SpectroCmin;
        colourMaxGiven = colourMaxGiven || entry->option == Option::SpectroCmax;
    }
    // Runs before limitsRise so the defaults take part in the check: with --spectrogram-units
    // energy-flux, "--spectrogram-cmin 0.01" meets the default maximum of 1e-3 and fails as not
    // rising.
    defaultColourLimits(options->spectro.units, colourMinGiven, colourMaxGiven, &options->spectro);

    // Because these checks follow the loop, "--plot-moments a --plot m.png" is accepted in that
    // order.
    if (firstMomentsTuning != nullptr && !options->wantsMomentsPlot()) {
        *error = QLatin1String(firstMomentsTuning) % QStringLiteral(" needs --plot FILE.png");
        return kStatusFail;
    }
    if (firstSpectroTuning != nullptr && !options->wantsSpectrogram()) {
        *error =
            QLatin1String(firstSpectroTuning) % QStringLiteral(" needs --spectrogram FILE.png");
        return kStatusFail;
    }
    if (sizeOption != nullptr && !options->any()) {
        *error = QLatin1String(sizeOption) %
                 QStringLiteral(" needs --plot FILE.png or --spectrogram FILE.png");
        return kStatusFail;
    }
    // Ranges are checked only when a spectrogram is requested; limits given without one have
    // already failed above.
    if (options->wantsSpectrogram() && !limitsRise(options->spectro, error))
        return kStatusFail;
    // Density, velocity and temperature unless the panels were chosen.
    if (!options->panelsChosen)
        options->selection.n = options->selection.v = options->selection.t = true;
    // A 0 width or height is passed on as is, meaning the drawing's default size.
    options->selection.plotWidth = options->width;
    options->selection.plotHeight = options->height;
    // imageSize never yields a side below kMinImageSide, so a 0 width here means no
    // --spectrogram-size was accepted. The spectrogram then takes the --plot-size values, which
    // may themselves be 0.
    if (options->spectro.width == 0) {
        options->spectro.width = options->width;
        options->spectro.height = options->height;
    }
    return kStatusOk;
}

bool asksForPlot(int argc, const char* const* argv) {
    // A command line whose plot options do not parse ends with its message before any drawing.
    PlotOptions options;
    std::vector<const char*> rest;
    QString error;
    // False both for a line that asks for no image and for one whose plot options fail; the rest
    // and the message are discarded.
    return takePlotOptions(argc, argv, &options, &rest, &error) == kStatusOk && options.any();
}
