/*
 * Writes the moments output through a WriteCef. writeMomentsHeader emits the global metadata, the
 * input files used and one description per selected moment, then opens the data section. After
 * that, each writeMomentsRecord call writes one record. Both walk the sWML selection flags in the
 * same order, so the descriptions and the values line up by position; a moment added to one must
 * be added at the same place in the other. combinedStatus merges a status word that both sensors
 * report.
 */
#include "engine/record_writer.h"

#include "engine/toran_data.h"
#include "output/write_cef.h"
#include "vocabulary/status_codes.h"

#include <QFileInfo>

namespace {

// Each input that was given is named under its own key, in the fixed order file 1, file 2,
// potential, AUX, field; inputs not given leave no entry.
void writeFilesUsed(WriteCef* out, const RunInputs& in) {
    const std::pair<const RunInput*, const char*> files[] = {
        {&in.toran1, "INPUT_FILE_TORAN_1"},
        {&in.toran2, "INPUT_FILE_TORAN_2"},
        {&in.potential, "INPUT_FILE_POTENTIAL"},
        {&in.aux, "INPUT_FILE_AUX_GSE"},
        {&in.magField, "INPUT_FILE_MAG_FIELD"}};
    for (const auto& [input, key] : files) {
        if (input->given)
            out->writeMetaFileUsed(QString::fromLatin1(key), input->path);
    }
}

// Descriptions of the selected moments, in record order.
void writeMomentDescriptions(WriteCef* out, const sWML& w) {
    // The order of these checks must match the moment block of writeMomentsRecord, because the
    // record values are matched to these descriptions by position only.
    if (w.n)
        out->writeDensityMeta();
    if (w.v)
        out->writeVelocityMeta();
    if (w.vpara)
        out->writeVelocityParaMeta();
    if (w.vperp)
        out->writeVelocityPerpMeta();
    if (w.q)
        out->writeEnergyFluxMeta();
    if (w.qpara)
        out->writeEnergyFluxParaMeta();
    if (w.qperp)
        out->writeEnergyFluxPerpMeta();
    if (w.h)
        out->writeHeatFluxMeta();
    if (w.hpara)
        out->writeHeatFluxParaMeta();
    if (w.hperp)
        out->writeHeatFluxPerpMeta();
    if (w.p)
        out->writePressureMeta();
    if (w.t)
        out->writeTempMeta();
    if (w.tpara)
        out->writeTempParaMeta();
    if (w.tperp)
        out->writeTempPerpMeta();
    if (w.j)
        out->writeCurrentMeta();
    if (w.jpara)
        out->writeCurrentParaMeta();
    if (w.jperp)
        out->writeCurrentPerpMeta();
    if (w.b)
        out->writeMagFieldMeta();
    if (w.scp)
        out->writePotentialMeta();
}

// The value is taken by copy so that a scalar field can be written as a one-value variable through
// a pointer to the local.
void one(WriteCef* out, double value) {
    out->writeDataVariable(1, &value);
}

} // namespace

// Examples: (2, 5) gives 2; (0, 3) gives 3; (-1, -1) gives -1; (-1, 0) and (0, -1) both give 0, so
// one unknown and one clear count as clear.
int combinedStatus(int heea, int leea) {
    if (heea > 0)
        return heea;
    if (leea > 0)
        return leea;
    return heea < 0 && leea < 0 ? -1 : 0;
}

// For a name like "out/dir/x.cef", ownName is "x.cef", and it is used both as the file name and as
// the logical file id.
int writeMomentsHeader(WriteCef* out, const RunRequest& r, const RunInputs& in) {
    // The file describes itself by its own name, not by the folders it was written into.
    const QString ownName = QFileInfo(r.fileName).fileName();
    out->writeInitial();
    out->writeFileName(ownName);
    out->writeMetaStatic();
    out->writeObservatory(in.observatory);
    out->writeExperiment();
    out->writeGenerationDate();
    out->writeMetaDatasetVersion();
    out->writeMetaLogicalFileId(ownName);
    out->writeMetaVersionNumber(1);
    out->writeMetaFileTimeSpan(in.runBegin, in.runEnd);
    // A distribution file that was not given contributes an empty dataset id.
    out->writeMetaMomentsSetup(in.toran1.given ? in.toran1.datasetId : QString(),
                               in.toran2.given ? in.toran2.datasetId : QString(),
                               in.sensorCombination);
    writeFilesUsed(out, in);
    out->writeMetaSetupPotential(r.potentialOffset1, r.potentialOffset2, r.potentialOffset2units,
                                 r.usePotential);
    out->writeMetaSetupRestrInt(r.energyRestrictStatus, r.energyRestrictType,
                                r.energyRestrictScpType, r.energyRestrictLow, r.energyRestrictHigh,
                                r.polarRestrictStatus, r.polarRestrictLow, r.polarRestrictHigh);
    out->writeTimeTagsMeta();
    out->writeUsefulInfoHeader();
    writeMomentDescriptions(out, r.WML);
    out->writeMetaStatusVariables();
    // The individual header writes are not checked; hasError catches any that failed, and
    // beginData must also succeed for kStatusOk.
    return out->beginData() == kStatusOk && !out->hasError() ? kStatusOk : kStatusFail;
}

// Record layout: time tag, the two half widths, six mode ints, the selected moments in header
// order, then nine status ints.
int writeMomentsRecord(WriteCef* out, const sWML& w, const ToranData& d, const RecordFrame& f) {
    out->writeDataVariable(f.timeTag);
    out->writeDataVariable(1, &f.lowerHalfWidth);
    out->writeDataVariable(1, &f.upperHalfWidth);
    // The six are written as one variable: sensor type, HEEA and LEEA sweep modes, then the sensor
    // used in the top, overlap and bottom regions.
    const int modes[] = {
        f.sensorType,          d.sweepModeHEEA,           d.sweepModeLEEA,
        d.sensorUsedTopRegion, d.sensorUsedOverlapRegion, d.sensorUsedBottomRegion};
    out->writeDataVariable(6, modes);
    if (w.n)
        one(out, d.n);
    if (w.v)
        out->writeDataVariable(3, d.v);
    if (w.vpara)
        out->writeDataVariable(3, d.vpara);
    if (w.vperp)
        out->writeDataVariable(3, d.vperp);
    if (w.q)
        out->writeDataVariable(3, d.Q);
    if (w.qpara)
        out->writeDataVariable(3, d.Qpara);
    if (w.qperp)
        out->writeDataVariable(3, d.Qperp);
    if (w.h)
        out->writeDataVariable(3, d.H);
    if (w.hpara)
        out->writeDataVariable(3, d.Hpara);
    if (w.hperp)
        out->writeDataVariable(3, d.Hperp);
    // The 3x3 pressure tensor goes out as nine values, starting at its first element.
    if (w.p)
        out->writeDataVariable(9, &d.P[0][0]);
    if (w.t)
        one(out, d.T);
    if (w.tpara)
        one(out, d.Tpara);
    if (w.tperp)
        one(out, d.Tperp);
    if (w.j)
        out->writeDataVariable(3, d.j);
    if (w.jpara)
        out->writeDataVariable(3, d.jpara);
    if (w.jperp)
        out->writeDataVariable(3, d.jperp);
    if (w.b)
        out->writeDataVariable(3, d.fgmB);
    if (w.scp)
        out->writeDataVariable(1, &d.potentialSpinAv);
    const RecordStatus& s = f.status;
    // The last three in the order the header declares them: eclipse, EFW, WHISPER.
    const int status[] = {s.qualityHEEA, s.countStatsHEEA,  s.datastreamHEEA,
                          s.qualityLEEA, s.countStatsLEEA,  s.datastreamLEEA,
                          s.eclipse,     s.interferenceEFW, s.interferenceWHI};
    out->writeDataVariable(9, status);
    // The record's result is whatever endCurrentDataRecord returns; earlier writes in this record
    // are not checked here.
    return out->endCurrentDataRecord();
}
