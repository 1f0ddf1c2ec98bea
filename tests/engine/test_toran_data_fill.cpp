// Copying a distribution record into the store through the reading interface.

#include "engine/toran_data.h"
#include "input/read_file.h"
#include "input/variable_location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A one-record file held in memory: each variable is a name and its values.
class MemoryReader : public FormatReader {
public:
    // Variables in reader order: an index into this vector is the variable number that
    // getVariableNumber returns and that the location array stores, so the order built in
    // oneSensorFile fixes every index.
    std::vector<std::pair<QString, std::vector<double>>> vars;

    int open(const QString&) override { return kStatusOk; }
    int readHeader() override { return kStatusOk; }
    int getNumVariables() const override { return static_cast<int>(vars.size()); }
    // An out-of-range index gives an empty name instead of reading past the vector.
    QString getVariableName(int i) const override { return valid(i) ? vars[i].first : QString(); }
    QString getVariableUnits(int) const override { return {}; }
    QString getVariableProperty(int) const override { return {}; }
    QString getPARAMETER_TYPE(int) const override { return {}; }
    int getVariableDimension(int) const override { return 1; }
    // The dimension argument is ignored and the whole value count is reported, which matches the
    // single dimension that getVariableDimension claims.
    int getVariableSize(int i, int) const override { return getValueCount(i); }
    int getVariableType(int) const override { return kTypeFloat; }
    double getVariableFill(int) const override { return kFillValue; }
    // Linear search by exact name: the first match wins when names repeat, and -1 means the name
    // is absent.
    int getVariableNumber(const QString& name) const override {
        for (int i = 0; i < getNumVariables(); ++i)
            if (vars[i].first == name)
                return i;
        return -1;
    }
    QString getTimeBegin() const override { return {}; }
    QString getTimeEnd() const override { return {}; }
    QString getDATASET_ID() const override { return {}; }
    QString getDATASET_TITLE() const override { return {}; }
    QString getLOGICAL_SOURCE() const override { return {}; }
    QString getGlobalAttr(const QString&) const override { return {}; }
    QString getVariableAttr(int, const QString&) const override { return {}; }
    int getValueCount(int i) const override {
        return valid(i) ? static_cast<int>(vars[i].second.size()) : 0;
    }
    // Nothing to advance, because the single record already sits in vars.
    int readRecord(bool) override { return kStatusOk; }
    int getDataValue(int i, int16_t* out) override { return copy(i, out); }
    int getDataValue(int i, int* out) override { return copy(i, out); }
    int getDataValue(int i, float* out) override { return copy(i, out); }
    int getDataValue(int i, double* out) override { return copy(i, out); }
    // String, epoch and delta reads always fail, so the fill code under test can only succeed on
    // these files if it never needs them.
    int getDataValue(int, QString*) override { return kStatusFail; }
    int getDataEpoch(int, QString*) override { return kStatusFail; }
    int getDataValueDelta(int, int, float*) override { return kStatusFail; }
    void close() override {}

private:
    bool valid(int i) const { return i >= 0 && i < getNumVariables(); }
    // Converts each stored double to the requested type and writes every value of the variable to
    // out, so the caller's buffer must hold getValueCount(i) elements; an invalid index fails
    // before anything is written.
    template <typename T> int copy(int i, T* out) {
        if (!valid(i))
            return kStatusFail;
        for (size_t k = 0; k < vars[i].second.size(); ++k)
            out[k] = static_cast<T>(vars[i].second[k]);
        return kStatusOk;
    }
};

// numA, numP and numE size the spin, while dataValues may differ from their product so that
// records larger or shorter than the store can be tested.
struct Record {
    int numA, numP, numE;
    int dataValues; // values the file's data variable holds
};

// A one-sensor file whose data value at position k is k, with the location array filled.
std::unique_ptr<ReadFile> oneSensorFile(const Record& r, int* iWhat, bool withOrigin = true) {
    auto reader = std::make_unique<MemoryReader>();
    std::vector<double> energy(r.numE), lower(r.numE), upper(r.numE), data(r.dataValues);
    for (int e = 0; e < r.numE; ++e) {
        // Energies fall as 1000/(e+1), for example 1000, 500, 333.3, so the last one is 1000/numE;
        // both widths are a tenth of each energy.
        energy[e] = 1000.0 / (e + 1);
        lower[e] = upper[e] = 0.1 * energy[e];
    }
    for (int k = 0; k < r.dataValues; ++k)
        data[k] = k;
    // The sweep-mode value 3 and the origin value 11 are the ones the tests expect after filling.
    reader->vars = {{"Mode_SweepMode__X", {3}},
                    {"Energy__X", energy},
                    {"Energy_DeltaLower__X", lower},
                    {"Energy_DeltaUpper__X", upper},
                    {"Data__X", data}};
    // Leaving the origin variable out is how MissingVariableFails gets a failing fill.
    if (withOrigin)
        reader->vars.push_back({"Mode_DataOrigin__X", {11}});
    // Every slot starts at -1, so any variable not found below stays marked absent.
    for (int i = 0; i < kLocationSlots; ++i)
        iWhat[i] = -1;
    // Slots are assigned by name prefix, so the "__X" suffix does not matter for the lookup.
    for (int i = 0; i < static_cast<int>(reader->vars.size()); ++i) {
        const QString& name = reader->vars[i].first;
        if (name.startsWith("Mode_SweepMode__"))
            iWhat[kSlotModeSweepMode] = i;
        else if (name.startsWith("Energy__"))
            iWhat[kSlotEnergy] = i;
        else if (name.startsWith("Energy_DeltaLower__"))
            iWhat[kSlotEnergyDeltaLower] = i;
        else if (name.startsWith("Energy_DeltaUpper__"))
            iWhat[kSlotEnergyDeltaUpper] = i;
        else if (name.startsWith("Data__"))
            iWhat[kSlotData] = i;
        else if (name.startsWith("Mode_DataOrigin__"))
            iWhat[kSlotModeDataOrigin] = i;
    }
    auto file = std::make_unique<ReadFile>();
    // The ReadFile takes ownership of the reader and is tagged with the CEF file type.
    file->adopt(std::move(reader), kFileTypeCef);
    return file;
}

// Builds the spin that putToranDataIntoLEEA fills, sized from the record's numA, numP and numE;
// every other constructor argument is the same for all cases.
ToranData leeaSpin(const Record& r) {
    return ToranData(true, false, r.numE, 0, r.numA, r.numP, r.numE, r.numE, 0, 60, "L", 0, 0, 0, 0,
                     -1, -1, "H");
}

} // namespace

// For {64, 13, 64} the record holds 53248 values, so the store has to be sized from the record.
// Since data value k is k, the element at the last store index must hold 53247.
TEST(ToranDataFill, StoreHoldsExactlyTheRecordAndReadsLargeRecords) {
    // 64 x 13 x 64 values: more than a fixed 49152-value store would hold.
    const Record records[] = {{32, 12, 44, 32 * 12 * 44}, {64, 13, 64, 64 * 13 * 64}};
    for (const Record& r : records) {
        int iWhat[kLocationSlots];
        auto file = oneSensorFile(r, iWhat);
        ToranData spin = leeaSpin(r);
        // The store is sized before filling to exactly numA*numP*numE, for example 32*12*44 =
        // 16896.
        ASSERT_EQ(spin.storeSize(kSensorLEEA), r.numA * r.numP * r.numE);
        ASSERT_EQ(putToranDataIntoLEEA(file.get(), &spin, iWhat), 0);
        EXPECT_EQ(spin.sweepModeLEEA, 3);
        EXPECT_EQ(spin.dataOriginLEEA, 11);
        // The last energy should be 1000/44, about 22.73, for the first record.
        EXPECT_FLOAT_EQ(spin.energyLEEA[r.numE - 1], 1000.0f / r.numE);
        const int last = r.numA * r.numP * r.numE - 1;
        EXPECT_FLOAT_EQ(
            spin.dataStoreLEEA[spin.storeIndex(kSensorLEEA, r.numA - 1, r.numP - 1, r.numE - 1)],
            static_cast<float>(last));
    }
}

// The store holds 16*12*44 = 8448 values. The longer record offers 16896 and fills it completely,
// while the shorter one offers 5280, so copied is 5280 and position 5280 must hold a fill value.
TEST(ToranDataFill, RecordsOfAnotherSizeFillTheStoreFromTheFront) {
    // A file dimensioned for 32 sectors whose record uses 16, and a short record.
    const Record longer{16, 12, 44, 32 * 12 * 44};
    const Record shorter{16, 12, 44, 10 * 12 * 44};
    for (const Record& r : {longer, shorter}) {
        int iWhat[kLocationSlots];
        auto file = oneSensorFile(r, iWhat);
        ToranData spin = leeaSpin(r);
        ASSERT_EQ(putToranDataIntoLEEA(file.get(), &spin, iWhat), 0);
        const int size = spin.storeSize(kSensorLEEA);
        ASSERT_EQ(size, 16 * 12 * 44);
        const int copied = std::min(size, r.dataValues);
        EXPECT_FLOAT_EQ(spin.dataStoreLEEA[copied - 1], static_cast<float>(copied - 1));
        if (copied < size) {
            EXPECT_TRUE(isFillValue(spin.dataStoreLEEA[copied]));
        }
    }
}

TEST(ToranDataFill, MissingVariableFails) {
    const Record r{4, 12, 10, 4 * 12 * 10};
    int iWhat[kLocationSlots];
    auto file = oneSensorFile(r, iWhat, false);
    ToranData spin = leeaSpin(r);
    // A return of 1 signals that a located variable could not be read.
    EXPECT_EQ(putToranDataIntoLEEA(file.get(), &spin, iWhat), 1);
}

// Here the locations are set by hand to reader order 0 to 4, and no origin variable is given, so
// dataOriginHEEA must stay at -1.
TEST(ToranDataFill, TwoSensorProductReadsNoDataOrigin) {
    auto reader = std::make_unique<MemoryReader>();
    const int numE = 5, numA = 2, numP = 13;
    std::vector<double> energy(numE, 100.0), widths(numE, 10.0), data(numA * numP * numE, 7.0);
    reader->vars = {{"Mode_SweepMode_HEEA", {2}},
                    {"Energy_Overlap_HEEA__X", energy},
                    {"Energy_Overlap_HEEA_DeltaLower__X", widths},
                    {"Energy_Overlap_HEEA_DeltaUpper__X", widths},
                    {"Data_Overlap_HEEA", data}};
    int iWhat[kLocationSlots];
    for (int& i : iWhat)
        i = -1;
    iWhat[kSlotModeSweepModeHEEA] = 0;
    iWhat[kSlotEnergyOverlapHEEA] = 1;
    iWhat[kSlotEnergyOverlapHEEADeltaLower] = 2;
    iWhat[kSlotEnergyOverlapHEEADeltaUpper] = 3;
    iWhat[kSlotDataOverlapHEEA] = 4;
    ReadFile file;
    file.adopt(std::move(reader), kFileTypeCef);
    ToranData spin(false, true, 0, numE, 0, 0, 0, 0, -1, -1, "C1_CP_TRN_PITCH_FULL_PSD", numA, numP,
                   numE, numE, 0, 30, "C1_CP_TRN_PITCH_FULL_PSD");
    // numPaForMoms comes out as 13, equal to numP here.
    EXPECT_EQ(spin.numPaForMoms, 13);
    ASSERT_EQ(putToranDataIntoHEEAo(&file, &spin, iWhat), 0);
    EXPECT_EQ(spin.sweepModeHEEA, 2);
    EXPECT_EQ(spin.dataOriginHEEA, -1);
    EXPECT_TRUE(spin.pitchAngleProduct);
    // Every data value is 7, so a 7 in the last element shows the copy reached the end of the
    // store.
    EXPECT_FLOAT_EQ(spin.dataStoreHEEA.back(), 7.0f);
}
