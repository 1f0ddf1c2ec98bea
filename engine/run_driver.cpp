#include "engine/toran_moments.h"

#include "engine/moments_output.h"
#include "engine/output_target.h"
#include "engine/record_writer.h"
#include "engine/run_inputs.h"
#include "engine/spin_loop.h"
#include "engine/toran_data.h"
#include "vocabulary/status_codes.h"

#include <cstdio>
#include <memory>

namespace {

QStringList givenInputs(const RunRequest& r) {
    QStringList paths;
    const std::pair<bool, const QString*> inputs[] = {{r.useToran1, &r.fileToran1},
                                                      {r.useToran2, &r.fileToran2},
                                                      {r.usePotential, &r.filePotential},
                                                      {r.useMagField, &r.fileMagField},
                                                      {r.useAuxGSE, &r.fileAuxGSE}};
    for (const auto& [given, path] : inputs)
        if (given)
            paths.append(*path);
    return paths;
}
} // namespace

QString ToranMoments::errorMessage(int status) const {
    const QString message = statusMessage(status);
    return problem_.isEmpty() ? message : message + QStringLiteral(": ") + problem_;
}

int ToranMoments::run(const RunRequest& request, int* numRecordsReturned) {
    problem_.clear();
    skipReport_.clear();
    fillReport_.clear();
    // Every reader and the writer are owned here and close themselves on every return path; the
    // writer only gives the output its name when it is closed after the last record, and only
    // when the run succeeded, so a failed run leaves an older file of that name as it was.
    RunInputs inputs;
    const int status = openRunInputs(request, &inputs);
    if (status != kStatusOk) {
        problem_ = inputs.problem;
        return status;
    }
    // A combination without energy regions would integrate nothing and write only fills.
    if (!sensorCombinationHasRegions(inputs.sensorCombination))
        return kStatusToranPairInvalid;

    if (checkOutputTarget(request.fileName, givenInputs(request), &problem_) != kStatusOk)
        return kStatusOpenOutput;
    const std::unique_ptr<MomentsOutput> out = makeMomentsOutput(request);
    if (out->open(request, inputs) != kStatusOk) {
        problem_ = QStringLiteral("%1: %2").arg(request.fileName, out->errorString());
        return kStatusOpenOutput;
    }

    int spins = 0;
    SpinLoop loop(
        request, &inputs, out.get(),
        [this, &spins](int percent) {
            emit progress(percent);
            emit spinsDone(++spins);
        },
        &stop_);
    const int records = loop.run();
    emit spinsEnded();
    if (loop.stopped()) {
        // A stopped run leaves no moments file, not even a partial one.
        out->discard();
        closeRunInputs(&inputs);
        return kStatusRunStopped;
    }
    skipReport_ = loop.skips().describe(request.fileToran1, request.fileToran2);
    fillReport_ = loop.fills().describe(records);

    // An input that turned out to be unreadable part-way (cut short while read) fails the run.
    const int afterRun = checkInputsAfterRun(&inputs);
    closeRunInputs(&inputs);
    if (numRecordsReturned != nullptr)
        *numRecordsReturned = records;
    if (afterRun != kStatusOk) {
        problem_ = inputs.problem;
        return afterRun;
    }
    if (records == 0) {
        problem_ = skipReport_;
        // An interval inside the files' span can still hold no spin centre (the spans reach
        // half a spin beyond the first and last centres).
        const bool intervalAsked = !request.timeFrom.isEmpty() || !request.timeTo.isEmpty();
        if (problem_.isEmpty() && intervalAsked && loop.spinsSelected() == 0)
            problem_ = QStringLiteral("no spin of the data files is centred in the requested "
                                      "interval");
        return kStatusNoMoments; // the writer discards its file
    }

    if (out->finish() != kStatusOk) {
        problem_ = QStringLiteral("%1: %2").arg(request.fileName, out->errorString());
        return kStatusOpenOutput;
    }
    if (!request.guiOnOff) {
        if (skipReport_.isEmpty()) {
            std::printf("Done, written %d records to the output file.\n", records);
        } else {
            std::printf("Done, written %d records to the output file (%s passed over).\n", records,
                        loop.skips().countText().toLocal8Bit().constData());
            std::fprintf(stderr, "WARNING: %s\n", skipReport_.toLocal8Bit().constData());
            std::fflush(stderr);
        }
        std::fflush(stdout);
        if (!fillReport_.isEmpty()) {
            std::fprintf(stderr, "WARNING: %s\n", fillReport_.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    }
    return kStatusOk;
}
