/*
 * Writes a run's moments as CEF through a WriteCef and chooses the output type for a request.
 * CefMomentsOutput opens the file and writes its header, then passes each record to the writer. At
 * finish it ends the data section before closing the file.
 */
#include "engine/moments_output.h"

#include "output/write_cef.h"
#include "vocabulary/vocabulary.h"

namespace {

class CefMomentsOutput : public MomentsOutput {
public:
    explicit CefMomentsOutput(int coordinateSystem) : out_(coordinateSystem) {}

    int open(const RunRequest& request, const RunInputs& inputs) override {
        if (out_.open(request.fileName) != kStatusOk)
            return kStatusFail;
        return writeMomentsHeader(&out_, request, inputs);
    }
    int writeRecord(const sWML& selection, const ToranData& data,
                    const RecordFrame& frame) override {
        return writeMomentsRecord(&out_, selection, data, frame);
    }
    int finish() override {
        // The data section is ended before close, so the closed file holds a complete data
        // section.
        out_.endData();
        return out_.close();
    }
    void discard() override { out_.discard(); }
    QString errorString() const override { return out_.errorString(); }

private:
    WriteCef out_;
};

} // namespace

// Any format other than MomentsFormat::Cdf gets the CEF output.
std::unique_ptr<MomentsOutput> makeMomentsOutput(const RunRequest& request) {
    if (request.format == MomentsFormat::Cdf)
        return makeCdfMomentsOutput();
    return std::make_unique<CefMomentsOutput>(request.coordinateSystem);
}
