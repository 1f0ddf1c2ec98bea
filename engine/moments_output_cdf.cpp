/*
 * Writes a run's moments as CDF through WriteMomentsCdf. open turns the request and inputs into a
 * MomentsCdfRun describing the file: name, spacecraft, datasets, input files by role, the
 * potential and restriction settings, active filters and selected moments. Each writeRecord fills
 * one MomentsCdfRecord, held as a member and reused, and hands it to the writer. Moments are
 * copied in the fixed record order that kSelectionInRecordOrder also follows, so selection flags
 * and values line up index for index.
 */
#include "engine/moments_output.h"

#include "engine/toran_data.h"
#include "output/write_moments_cdf.h"
#include "vocabulary/vocabulary.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Selection flags in the order of a record's moments (moment_text::kMomentsInRecordOrder).
constexpr bool sWML::*kSelectionInRecordOrder[] = {
    &sWML::n, &sWML::v,     &sWML::vpara, &sWML::vperp, &sWML::q,  &sWML::qpara, &sWML::qperp,
    &sWML::h, &sWML::hpara, &sWML::hperp, &sWML::p,     &sWML::t,  &sWML::tpara, &sWML::tperp,
    &sWML::j, &sWML::jpara, &sWML::jperp, &sWML::b,     &sWML::scp};
// Checks at compile time that the table has one flag per moment, so the selection loop below stays
// within both arrays.
static_assert(std::size(kSelectionInRecordOrder) == std::size_t(moment_text::kMomentCount));

MomentsCdfRun describeRun(const RunRequest& r, const RunInputs& in) {
    MomentsCdfRun run;
    // Only the name part of the path, without its directory, goes into the description.
    run.fileName = QFileInfo(r.fileName).fileName();
    run.spacecraft = in.spacecraft;
    run.observatory = in.observatory;
    // The dataset id is left empty for an input that was not given.
    run.datasetId1 = in.toran1.given ? in.toran1.datasetId : QString();
    run.datasetId2 = in.toran2.given ? in.toran2.datasetId : QString();
    run.sensorCombination = in.sensorCombination;
    run.coordinateSystem = r.coordinateSystem;
    run.timeBegin = in.runBegin;
    run.timeEnd = in.runEnd;
    const std::pair<const RunInput*, const char*> files[] = {{&in.toran1, "TORAN_1"},
                                                             {&in.toran2, "TORAN_2"},
                                                             {&in.potential, "POTENTIAL"},
                                                             {&in.aux, "AUX_GSE"},
                                                             {&in.magField, "MAG_FIELD"}};
    // Inputs are listed only when given, in the table's fixed order, each under its role name.
    for (const auto& [input, role] : files)
        if (input->given)
            run.inputFiles.emplace_back(QString::fromLatin1(role), input->path);
    run.usePotential = r.usePotential;
    run.potentialOffset1 = r.potentialOffset1;
    run.potentialOffset2 = r.potentialOffset2;
    run.potentialOffset2units = r.potentialOffset2units;
    run.energyRestrictStatus = r.energyRestrictStatus;
    run.energyRestrictType = r.energyRestrictType;
    run.energyRestrictScpType = r.energyRestrictScpType;
    run.energyRestrictLow = r.energyRestrictLow;
    run.energyRestrictHigh = r.energyRestrictHigh;
    run.polarRestrictStatus = r.polarRestrictStatus;
    run.polarRestrictLow = r.polarRestrictLow;
    run.polarRestrictHigh = r.polarRestrictHigh;
    const std::pair<bool, const char*> filters[] = {{r.filterQuality, "quality"},
                                                    {r.filterStats, "count statistics"},
                                                    {r.filterEFW, "EFW interference"},
                                                    {r.filterWHI, "WHISPER interference"},
                                                    {r.filterDataStream, "datastream errors"}};
    // Only the names of the filters that are switched on are listed.
    for (const auto& [on, name] : filters)
        if (on)
            run.filters << QString::fromLatin1(name);
    for (int m = 0; m < moment_text::kMomentCount; ++m)
        run.selected[m] = r.WML.*kSelectionInRecordOrder[m];
    return run;
}

template <typename T> void copy(double* to, const T* from, int n) {
    std::copy(from, from + n, to);
}

class CdfMomentsOutput : public MomentsOutput {
public:
    int open(const RunRequest& request, const RunInputs& inputs) override {
        return out_.open(request.fileName, describeRun(request, inputs));
    }

    // The file's variables were chosen by the selection when it was opened.
    int writeRecord(const sWML&, const ToranData& d, const RecordFrame& f) override {
        MomentsCdfRecord& r = record_;
        r.timeTag = f.timeTag;
        r.lowerHalfWidth = f.lowerHalfWidth;
        r.upperHalfWidth = f.upperHalfWidth;
        // The six mode words, in order: the frame's sensor type, the HEEA and LEEA sweep modes,
        // then the sensor used in the top, overlap and bottom regions.
        const int modes[] = {
            f.sensorType,          d.sweepModeHEEA,           d.sweepModeLEEA,
            d.sensorUsedTopRegion, d.sensorUsedOverlapRegion, d.sensorUsedBottomRegion};
        std::copy(std::begin(modes), std::end(modes), r.modes);
        // Record order of moment_text::kMomentsInRecordOrder.
        auto* m = r.moments;
        // Scalar moments fill only the first slot of their row.
        m[0][0] = d.n;
        copy(m[1], d.v, 3);
        copy(m[2], d.vpara, 3);
        copy(m[3], d.vperp, 3);
        copy(m[4], d.Q, 3);
        copy(m[5], d.Qpara, 3);
        copy(m[6], d.Qperp, 3);
        copy(m[7], d.H, 3);
        copy(m[8], d.Hpara, 3);
        copy(m[9], d.Hperp, 3);
        // The pressure tensor goes out as nine values, row after row, starting at P[0][0].
        copy(m[10], &d.P[0][0], 9);
        m[11][0] = d.T;
        m[12][0] = d.Tpara;
        m[13][0] = d.Tperp;
        copy(m[14], d.j, 3);
        copy(m[15], d.jpara, 3);
        copy(m[16], d.jperp, 3);
        copy(m[17], d.fgmB, 3);
        m[18][0] = d.potentialSpinAv;
        const RecordStatus& s = f.status;
        // Status words go out as three HEEA values, three LEEA values, then eclipse and the two
        // interference flags.
        const int status[] = {s.qualityHEEA, s.countStatsHEEA,  s.datastreamHEEA,
                              s.qualityLEEA, s.countStatsLEEA,  s.datastreamLEEA,
                              s.eclipse,     s.interferenceEFW, s.interferenceWHI};
        std::copy(std::begin(status), std::end(status), r.status);
        return out_.writeRecord(r);
    }

    // Closing the writer is the only step that completes the CDF file; there is no separate
    // end-of-data call as in the CEF output.
    int finish() override { return out_.close(); }
    void discard() override { out_.discard(); }
    QString errorString() const override { return out_.errorString(); }

private:
    WriteMomentsCdf out_;
    MomentsCdfRecord record_;
};

} // namespace

std::unique_ptr<MomentsOutput> makeCdfMomentsOutput() {
    return std::make_unique<CdfMomentsOutput>();
}
