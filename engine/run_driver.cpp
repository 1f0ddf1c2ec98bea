#include "engine/toran_moments.h"

#include "engine/record_writer.h"
#include "engine/run_inputs.h"
#include "engine/spin_loop.h"
#include "engine/terminal_progress.h"
#include "engine/toran_data.h"
#include "output/write_cef.h"

#include <cstdio>
#include <memory>

namespace {
constexpr int kOk = 100;
} // namespace

int ToranMoments::run(const RunRequest& request, int* numRecordsReturned) {
    // Every reader and the writer are owned here and close themselves on every return path; the
    // writer only gives the output its name when it is closed after the last record.
    RunInputs inputs;
    const int status = openRunInputs(request, &inputs);
    if (status != kOk)
        return status;
    // A combination without energy regions would integrate nothing and write only fills.
    if (!sensorCombinationHasRegions(inputs.sensorCombination))
        return -6;

    WriteCef out(request.coordinateSystem);
    if (out.open(request.fileName) != kOk)
        return -16;
    if (writeMomentsHeader(&out, request, inputs) != kOk)
        return -16;

    std::unique_ptr<TerminalProgress> bar;
    QMetaObject::Connection barConnection;
    if (!request.guiOnOff && TerminalProgress::isTerminal(stderr)) {
        bar = std::make_unique<TerminalProgress>(stderr);
        barConnection = connect(this, &ToranMoments::progress,
                                [bar = bar.get()](int percent) { bar->update(percent); });
    }
    int spins = 0;
    SpinLoop loop(
        request, &inputs, &out,
        [this, &spins](int percent) {
            emit progress(percent);
            emit spinsDone(++spins);
        },
        &stop_);
    const int records = loop.run();
    if (bar != nullptr) {
        disconnect(barConnection);
        bar->finish();
    }
    if (loop.stopped()) {
        // A stopped run leaves no moments file, not even a partial one.
        out.discard();
        closeRunInputs(&inputs);
        return kStatusRunStopped;
    }

    out.endData();
    closeRunInputs(&inputs);
    if (numRecordsReturned != nullptr)
        *numRecordsReturned = records;
    if (out.close() != kOk)
        return -16;
    if (!request.guiOnOff) {
        std::printf("Done, written %d records to the output file.\n", records);
        std::fflush(stdout);
    }
    return records > 0 ? kOk : -22;
}
