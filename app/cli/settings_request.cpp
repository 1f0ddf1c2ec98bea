/*
 * Turns a settings record into a run request. Input file names are copied, and each input's use
 * flag follows only from whether its name is empty. Offset and limit texts become numbers through
 * givenNumber, setup texts go through the vocabulary lookups, and filter and include integers
 * become booleans. The output format is settled before settingsOutputName builds the name, because
 * the default name depends on the format.
 */
#include "app/cli/settings_request.h"

#include "app/cli/leading_number.h"
#include "app/cli/moment_catalogue.h"
#include "vocabulary/vocabulary.h"

namespace {

// A text still holding the absent marker gives 0.0 instead of the marker's value; any other text
// goes to leadingDouble.
double givenNumber(const QString& text) {
    return ToranmomentsParser::isGiven(text) ? leadingDouble(QStringView(text)) : 0.0;
}

} // namespace

QString settingsOutputName(const QString& outputDir, const QString& outputFile,
                           MomentsFormat format) {
    // For example, directory "out" with file "m.cef" gives "out/m.cef"; with no directory the file
    // name is used alone, and with neither, the format's default name.
    if (!outputDir.isEmpty())
        return outputDir + QLatin1Char('/') + outputFile;
    if (!outputFile.isEmpty())
        return outputFile;
    return defaultMomentsFileName(format);
}

void applySettingsToRequest(const ToranmomentsParser& s, RunRequest& r) {
    r.fileToran1 = s.fileToran1;
    r.fileToran2 = s.fileToran2;
    r.filePotential = s.filePotential;
    r.fileAuxGSE = s.fileAuxGSE;
    r.fileMagField = s.fileFGM;
    // The file's "onoff" switch and "data" indexes are not read here; a named file alone turns its
    // input on.
    r.useToran1 = !r.fileToran1.isEmpty();
    r.useToran2 = !r.fileToran2.isEmpty();
    r.usePotential = !r.filePotential.isEmpty();
    r.useAuxGSE = !r.fileAuxGSE.isEmpty();
    r.useMagField = !r.fileMagField.isEmpty();

    r.potentialOffset1 = givenNumber(s.potOffset1);
    r.potentialOffset2 = givenNumber(s.potOffset2);
    r.potentialOffset2units = s.potOffset2units;

    // A file without a setup keeps the command line's (the combination the distribution file
    // gives, the sensor frame); a text given but not known gives -100, refused by the caller.
    if (!s.setupSensor.isEmpty())
        r.sensorCombination = getSensorCombination(s.setupSensor.toUtf8().constData());
    if (!s.setupCoord.isEmpty())
        r.coordinateSystem = getCoordinateSystem(s.setupCoord.toUtf8().constData());

    // Any nonzero value in the file counts as on, not just 1.
    r.filterQuality = s.filterQua != 0;
    r.filterEFW = s.filterEFW != 0;
    r.filterWHI = s.filterWHI != 0;
    r.filterStats = s.filterSta != 0;
    r.filterDataStream = s.filterDS != 0;

    // Restricted integration needs both limits; without them it stays off.
    using P = ToranmomentsParser;
    // For example, state 1 with low "10" and high left as the marker gives status 0. Both limits
    // and the state must be given for the file's state to be used.
    const bool energyLimitsGiven = P::isGiven(s.int_en_low) && P::isGiven(s.int_en_high);
    r.energyRestrictStatus = P::isGiven(s.int_en_state) && energyLimitsGiven ? s.int_en_state : 0;
    // An absent type falls back to 0; scp_type is copied as it is, since the reader starts it at 0
    // rather than at the marker.
    r.energyRestrictType = P::isGiven(s.int_en_type) ? s.int_en_type : 0;
    r.energyRestrictScpType = s.int_en_scp_type;
    r.energyRestrictLow = givenNumber(s.int_en_low);
    r.energyRestrictHigh = givenNumber(s.int_en_high);
    const bool polarLimitsGiven = P::isGiven(s.int_pl_low) && P::isGiven(s.int_pl_high);
    r.polarRestrictStatus = P::isGiven(s.int_pl_state) && polarLimitsGiven ? s.int_pl_state : 0;
    r.polarRestrictLow = givenNumber(s.int_pl_low);
    r.polarRestrictHigh = givenNumber(s.int_pl_high);

    sWML& w = r.WML;
    // Resetting first means the selection comes only from the file, not from earlier values in the
    // request; then each catalogued moment's write flag is set from its include value.
    w = sWML();
    for (const MomentEntry& moment : kMomentCatalogue)
        w.*(moment.write) = s.*(moment.setting) != 0;

    // The format must be set before the name, because settingsOutputName picks "moments.cef" or
    // "moments.cdf" from it.
    r.format = momentsFormatFromText(s.outputFormat);
    r.fileName = settingsOutputName(s.outputDir, s.outputFile, r.format);
}
