// ReadCdf on small CDF files written for each case: archive metadata, type codes and fills,
// sizes, labels, the record walk and the record times.

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_writer.h"
#include "cdf/jcdf_listing.h"
#include "input/read_cdf.h"
#include "input/read_file.h"
#include "support/test_paths.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

using namespace toran::test;

namespace {

// Five records at 4-second steps, so the times run from 00:00:00 to 00:00:16, the begin and end
// the walk test expects.
constexpr int kRecords = 5;

double epochAt(int record) {
    // Whole seconds only, so EPOCH16 and TT2000 copies of these times lose nothing when converted.
    return cdf::computeEpoch(2001, 2, 1, 0, 0, 4 * record, 0);
}

// A pitch-angle-like product: a data variable before the time variable, the time named like
// the archive's, a distribution with extents 3 and 4, a scalar without FILLVAL, labels.
QString writeProduct(const QString& name, int timeType, const QString& timeName,
                     const QString& idAttribute) {
    // Each caller passes its own file name, so the cases of a test do not overwrite one another.
    const QString path = scratchDir(QStringLiteral("read_cdf")) + QLatin1Char('/') + name;
    CdfWriter w;
    EXPECT_EQ(w.create(path), 100);
    // The name of the dataset attribute is a parameter so that one test can use the "Dataset_ID"
    // spelling instead of "DATASET_ID".
    w.addGlobalEntry(idAttribute, QStringLiteral("C2_CP_TRN_PITCH_FULL_PSD"));
    w.addGlobalEntry(QStringLiteral("DATASET_TITLE"), QStringLiteral("Electron 3D distribution"));
    w.addGlobalEntry(QStringLiteral("OBSERVATORY"), QStringLiteral("Cluster-2"));
    w.addGlobalEntry(QStringLiteral("Logical_source"), QStringLiteral("C2_CP_TRN"));
    // Definition order fixes the indices the tests use: distribution 0, time 1, status 2, labels
    // 3, note 4, half widths 5.
    const int psd = w.defineVariable(QStringLiteral("Data__C2"), cdf::kReal4, {3, 4}, true);
    const int t = w.defineVariable(timeName, timeType, {}, true);
    const int status = w.defineVariable(QStringLiteral("Status__C2"), cdf::kInt2, {}, true);
    // Not record-varying: three labels of two characters, six bytes written once.
    const int labels = w.defineVariable(QStringLiteral("Label__C2"), cdf::kChar, {3}, false, 2);
    // A scalar CHAR variable of 80 characters a record.
    const int note = w.defineVariable(QStringLiteral("Note__C2"), cdf::kChar, {}, true, 80);
    const int delta = w.defineVariable(QStringLiteral("Half_width__C2"), cdf::kReal4, {3}, true);
    w.addVariableEntry(psd, QStringLiteral("FILLVAL"), cdf::kReal4, {-1e31});
    w.addVariableEntry(psd, QStringLiteral("UNITS"), QStringLiteral("s^3/km^6"));
    // LABEL_1 names the label variable; ReadCdf reports its record instead, as "Vx,Vy,Vz".
    w.addVariableEntry(psd, QStringLiteral("LABEL_1"), QStringLiteral("Label__C2"));
    // The plus delta names a variable and the minus delta is a constant, so getDataValueDelta is
    // tested on both forms.
    w.addVariableEntry(psd, QStringLiteral("DELTA_PLUS"), QStringLiteral("Half_width__C2"));
    w.addVariableEntry(psd, QStringLiteral("DELTA_MINUS"), cdf::kFloat, {2.0});
    w.addVariableEntry(psd, QStringLiteral("SIZES"), QStringLiteral("3,4"));
    // EPOCH takes -1e31 as its fill; EPOCH16 and TT2000 get 0.
    w.addVariableEntry(t, QStringLiteral("FILLVAL"), timeType,
                       {timeType == cdf::kEpoch ? -1e31 : 0});
    w.addVariableEntry(delta, QStringLiteral("FILLVAL"), cdf::kReal4, {-1e31});
    w.addVariableEntry(note, QStringLiteral("FILLVAL"), QStringLiteral(" "));
    // The label record is written before the loop because that variable holds only one.
    EXPECT_EQ(w.appendRecords(labels, "VxVyVz", 1), 100);
    for (int r = 0; r < kRecords; ++r) {
        float f[12];
        for (int k = 0; k < 12; ++k)
            f[k] = float(100 * r + k);
        w.appendRecords(psd, f, 1);
        const double e = epochAt(r);
        if (timeType == cdf::kEpoch) {
            w.appendRecords(t, &e, 1);
        } else if (timeType == cdf::kEpoch16) {
            // EPOCH16 is two doubles, seconds and picoseconds; the times are whole seconds, so the
            // picosecond part is 0.
            const double e16[2] = {std::floor(e / 1000), 0};
            w.appendRecords(t, e16, 1);
        } else {
            // TT2000 from the same calendar time as epochAt(r), so every time type yields the same
            // ISO texts.
            const int64_t tt = cdf::computeTT2000(2001, 2, 1, 0, 0, 4 * r, 0);
            w.appendRecords(t, &tt, 1);
        }
        // Status runs from -2 to 2, so negative INT2 values are covered.
        const int16_t s = int16_t(r - 2);
        w.appendRecords(status, &s, 1);
        // Record r is 80 copies of one letter, record 1 being 'b'; nothing marks the end of the
        // text.
        QByteArray text(80, char('a' + r)); // no terminating NUL
        w.appendRecords(note, text.constData(), 1);
        // The first half width is 0.5r, so record 1 gives 0.5, 1.0 and 1.5.
        const float hw[3] = {0.5f * r, 1.0f, 1.5f};
        w.appendRecords(delta, hw, 1);
    }
    EXPECT_EQ(w.close(), 100) << w.errorString().toStdString();
    return path;
}

} // namespace

TEST(ReadCdf, HeaderGivesTheArchiveMetadata) {
    ReadCdf r;
    // The writer used "Dataset_ID" here, yet getDATASET_ID still finds it.
    ASSERT_EQ(r.open(writeProduct("meta.cdf", cdf::kEpoch, "time_tags__C2", "Dataset_ID")), 100);
    ASSERT_EQ(r.readHeader(), 100);
    EXPECT_EQ(r.getDATASET_ID(), QStringLiteral("C2_CP_TRN_PITCH_FULL_PSD")); // second spelling
    EXPECT_EQ(r.getDATASET_TITLE(), QStringLiteral("Electron 3D distribution"));
    EXPECT_EQ(r.getLOGICAL_SOURCE(), QStringLiteral("C2_CP_TRN"));
    EXPECT_EQ(r.getGlobalAttr(QStringLiteral("OBSERVATORY")), QStringLiteral("Cluster-2"));
    ASSERT_EQ(r.getNumVariables(), 6);
    // The time variable is found by name at index 1, although a data variable comes first.
    EXPECT_EQ(r.getVariableNumber(QStringLiteral("time_tags__C2")), 1);
    EXPECT_EQ(r.getVariableNumber(QStringLiteral("nothing")), -100);

    // Distribution: REAL4 FILLVAL -1e31, extents 3 and 4, labels from the label variable.
    EXPECT_EQ(r.getVariableType(0), 2);
    // The REAL4 fill as text, in the form "-1e+31".
    EXPECT_EQ(r.getVariableAttr(0, QStringLiteral("FILLVAL")), QStringLiteral("-1e+31"));
    EXPECT_FLOAT_EQ(float(r.getVariableFill(0)), -1e31f);
    EXPECT_EQ(r.getVariableDimension(0), 2);
    EXPECT_EQ(r.getVariableSize(0, 0), 3);
    EXPECT_EQ(r.getVariableSize(0, 1), 4);
    // An extent past the last dimension gives -1.
    EXPECT_EQ(r.getVariableSize(0, 2), -1);
    // The value count is the product of the extents: 3 × 4 = 12.
    EXPECT_EQ(r.getValueCount(0), 12);
    EXPECT_EQ(r.getVariableAttr(0, QStringLiteral("SIZES")), QStringLiteral("3,4"));
    // The label variable's record, split into its three two-character labels and joined with
    // commas.
    EXPECT_EQ(r.getVariableAttr(0, QStringLiteral("LABEL_1")), QStringLiteral("Vx,Vy,Vz"));
    EXPECT_EQ(r.getVariableUnits(0), QStringLiteral("s^3/km^6"));
    // Properties and parameter types the file does not set read as "NULL".
    EXPECT_EQ(r.getVariableProperty(0), QStringLiteral("NULL"));
    EXPECT_EQ(r.getPARAMETER_TYPE(0), QStringLiteral("NULL"));
    // The REAL4 constant 2.0 reads as the text "2".
    EXPECT_EQ(r.getVariableAttr(0, QStringLiteral("DELTA_MINUS")), QStringLiteral("2"));

    // Time: EPOCH is a double; the scalar INT2 without FILLVAL is typed from its own data type
    // with the pad value as fill; scalars read as one dimension of extent 1.
    EXPECT_EQ(r.getVariableType(1), 3);
    EXPECT_EQ(r.getVariableType(2), 12);
    EXPECT_EQ(r.getVariableAttr(2, QStringLiteral("FILLVAL")), QStringLiteral("-32767"));
    EXPECT_EQ(r.getVariableDimension(2), 1);
    EXPECT_EQ(r.getVariableSize(2, 0), 1);
    EXPECT_EQ(r.getValueCount(2), 1);
    // The CHAR note variable gets type code 0.
    EXPECT_EQ(r.getVariableType(4), 0);

    // Out of range.
    EXPECT_EQ(r.getVariableType(6), -100);
    EXPECT_EQ(r.getVariableDimension(-1), -100);
    EXPECT_EQ(r.getVariableName(6), QString());
    EXPECT_EQ(r.getPARAMETER_TYPE(6), QStringLiteral("NULL"));
    // Even the fill of a missing variable comes back as -100.
    EXPECT_EQ(r.getVariableFill(6), -100.0);
}

// Every record is delivered, from record 0 to the last, and the file times are those of the
// first and last records, whatever the time variable's CDF time type and position.
TEST(ReadCdf, DeliversEveryRecordWithItsTime) {
    const struct {
        int type;
        const char* name;
    } cases[] = {{cdf::kEpoch, "time_tags__C2"},
                 {cdf::kEpoch16, "time_tags__C2"},
                 {cdf::kTimeTT2000, "Epoch__C2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ReadCdf r;
        // The file name carries the type code, so each case writes its own file.
        ASSERT_EQ(r.open(writeProduct(QStringLiteral("walk%1.cdf").arg(c.type), c.type,
                                      QString::fromLatin1(c.name), QStringLiteral("DATASET_ID"))),
                  100);
        ASSERT_EQ(r.readHeader(), 100);
        // The time variable is found at index 1 under both the time_tags and the Epoch naming.
        EXPECT_EQ(r.timeVariable(), 1);
        // Begin and end come from the first and last records, at 0 and 16 seconds.
        EXPECT_EQ(r.getTimeBegin(), QStringLiteral("2001-02-01T00:00:00.000Z"));
        EXPECT_EQ(r.getTimeEnd(), QStringLiteral("2001-02-01T00:00:16.000Z"));
        float psd[12];
        EXPECT_EQ(r.getDataValue(0, psd), -100); // no record is current before readRecord
        int delivered = 0;
        // The flag alternates between records; each record is still delivered once and in order,
        // whichever value it takes.
        while (r.readRecord(delivered % 2 == 0) == 100) {
            QString when;
            ASSERT_EQ(r.getDataEpoch(1, &when), 100);
            EXPECT_EQ(when, cdf::epochToIso(epochAt(delivered)));
            double asEpoch = 0;
            // Whatever the stored time type, the time comes back as an EPOCH double equal to
            // epochAt.
            ASSERT_EQ(r.getDataValue(1, &asEpoch), 100);
            EXPECT_EQ(asEpoch, epochAt(delivered));
            ASSERT_EQ(r.getDataValue(0, psd), 100);
            EXPECT_EQ(psd[11], float(100 * delivered + 11));
            double asDouble[12];
            // The same REAL4 record read into a double buffer gives the same values, widened.
            ASSERT_EQ(r.getDataValue(0, asDouble), 100);
            EXPECT_EQ(asDouble[5], 100.0 * delivered + 5);
            int16_t status = 0;
            ASSERT_EQ(r.getDataValue(2, &status), 100);
            EXPECT_EQ(status, delivered - 2);
            ++delivered;
        }
        EXPECT_EQ(delivered, kRecords);
        // Once the last record is delivered, further calls are refused.
        EXPECT_EQ(r.readRecord(true), -100);
    }
}

TEST(ReadCdf, TextValuesStopAtTheirRecord) {
    ReadCdf r;
    ASSERT_EQ(r.open(writeProduct("text.cdf", cdf::kEpoch, "time_tags__C2", "DATASET_ID")), 100);
    ASSERT_EQ(r.readHeader(), 100);
    // Two reads make record 1 the current one.
    ASSERT_EQ(r.readRecord(true), 100);
    ASSERT_EQ(r.readRecord(true), 100);
    QString note;
    ASSERT_EQ(r.getDataValue(4, &note), 100);
    EXPECT_EQ(note, QString(80, QLatin1Char('b'))); // 80 characters, none beyond
    QString label;
    ASSERT_EQ(r.getDataValue(3, &label), 100); // no record variance: record 0 serves all
    EXPECT_EQ(label, QStringLiteral("VxVyVz"));
}

TEST(ReadCdf, DeltasFromAVariableOrConstants) {
    ReadCdf r;
    ASSERT_EQ(r.open(writeProduct("delta.cdf", cdf::kEpoch, "time_tags__C2", "DATASET_ID")), 100);
    ASSERT_EQ(r.readHeader(), 100);
    ASSERT_EQ(r.readRecord(true), 100);
    ASSERT_EQ(r.readRecord(true), 100);
    float plus[3] = {};
    // Direction 1 takes DELTA_PLUS, which names Half_width__C2; its record 1 is {0.5, 1.0, 1.5}.
    ASSERT_EQ(r.getDataValueDelta(0, 1, plus), 100);
    EXPECT_EQ(plus[0], 0.5f);
    EXPECT_EQ(plus[2], 1.5f);
    float minus[3] = {};
    // Direction -1 takes the constant DELTA_MINUS, 2.0, repeated for every component.
    ASSERT_EQ(r.getDataValueDelta(0, -1, minus), 100);
    EXPECT_EQ(minus[0], 2.0f);
    EXPECT_EQ(minus[2], 2.0f);
    // Direction 0 names no delta and is refused.
    EXPECT_EQ(r.getDataValueDelta(0, 0, minus), -100);
}

// FILLVALs of every integer type are read (common in other missions' files): the type code is
// the narrowest of the reader's codes that holds every value of the type, and the fill and the
// record values read back as stored, extremes included.
TEST(ReadCdf, FillsOfEveryIntegerTypeAreRead) {
    // Each case stores one value and the fill of its type; typeCode is the reader's code the test
    // expects for that type.
    const struct {
        int dataType;
        double fill, value;
        int typeCode;
    } cases[] = {
        {cdf::kInt1, -128, 127, 1},
        {cdf::kByte, -128, -5, 1},
        {cdf::kUInt1, 255, 200, 4},
        {cdf::kUInt2, 65535, 65000, 1},
        {cdf::kUInt4, 4294967295.0, 4000000000.0, 3},
        {cdf::kInt8, -9223372036854775808.0, -1099511627776.0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataType);
        const QString path =
            scratchDir(QStringLiteral("read_cdf")) + QStringLiteral("/fill%1.cdf").arg(c.dataType);
        CdfWriter w;
        ASSERT_EQ(w.create(path), 100);
        const int t = w.defineVariable(QStringLiteral("time_tags__X"), cdf::kEpoch, {}, true);
        const int v = w.defineVariable(QStringLiteral("Flags__X"), c.dataType, {2}, true);
        ASSERT_EQ(w.addVariableEntry(v, QStringLiteral("FILLVAL"), c.dataType, {c.fill}), 100);
        const double time = epochAt(0);
        // Bytes of the two values in the variable's own type, as the writer stores numbers.
        std::vector<uint8_t> record;
        // Each record holds two components: the value first, then the fill.
        for (double x : {c.value, c.fill}) {
            uint8_t bytes[8] = {};
            // Writes each number in native byte order, sized by the CDF type; the sizes 2 and 4
            // occur only for UINT2 and UINT4 here.
            switch (cdf::typeSize(c.dataType)) {
            case 1:
                // Signed one-byte values go through int8_t, e.g. -128 becomes 0x80; UINT1 is
                // converted directly, e.g. 255 becomes 0xFF.
                bytes[0] = uint8_t(c.dataType == cdf::kUInt1 ? uint8_t(x) : uint8_t(int8_t(x)));
                break;
            case 2: {
                const uint16_t u = uint16_t(x);
                std::memcpy(bytes, &u, 2);
                break;
            }
            case 4: {
                const uint32_t u = uint32_t(x);
                std::memcpy(bytes, &u, 4);
                break;
            }
            default: {
                // Only INT8 reaches this branch; -2^63 is exact as a double, so the conversion
                // keeps it.
                const int64_t i = int64_t(x);
                std::memcpy(bytes, &i, 8);
                break;
            }
            }
            record.insert(record.end(), bytes, bytes + cdf::typeSize(c.dataType));
        }
        ASSERT_EQ(w.appendRecords(t, &time, 1), 100);
        ASSERT_EQ(w.appendRecords(v, record.data(), 1), 100);
        ASSERT_EQ(w.close(), 100);

        // Read through the ReadFile front end, not ReadCdf directly.
        ReadFile r;
        ASSERT_EQ(r.open(path), 100);
        ASSERT_EQ(r.readHeader(), 100);
        EXPECT_EQ(r.getVariableType(1), c.typeCode);
        // The fill is compared exactly as a double, extremes included.
        EXPECT_EQ(r.getVariableFill(1), c.fill);
        ASSERT_EQ(r.readRecord(true), 100);
        double values[2] = {};
        ASSERT_EQ(r.getDataValue(1, values), 100);
        EXPECT_EQ(values[0], c.value);
        EXPECT_EQ(values[1], c.fill);
    }
}

TEST(ReadCdf, ThroughReadFile) {
    // The upper-case extension still gives the CDF file type.
    const QString path = writeProduct("facade.CDF", cdf::kEpoch, "time_tags__C2", "DATASET_ID");
    ReadFile f;
    ASSERT_EQ(f.open(path), 100);
    EXPECT_EQ(f.fileType(), kFileTypeCdf);
    ASSERT_EQ(f.readHeader(), 100);
    EXPECT_EQ(f.getValueCount(0), 12);
    ASSERT_EQ(f.readRecord(false), 100);
    // After two calls the current record is record 1, at 4 seconds.
    ASSERT_EQ(f.readRecord(true), 100); // no look-ahead: record 1
    QString when;
    ASSERT_EQ(f.getDataEpoch(1, &when), 100);
    EXPECT_EQ(when, QStringLiteral("2001-02-01T00:00:04.000Z"));
    f.close();
    ReadFile missing;
    EXPECT_EQ(missing.open(path + QStringLiteral(".none.cdf")), -100);
    ReadCdf notCdf;
    // "facade.CDFx" does not exist, so ReadCdf refuses it as well.
    EXPECT_EQ(notCdf.open(path + QStringLiteral("x")), -100);
}

// A real archive file: EPOCH16 time tags with an EPOCH16 FILLVAL, compared with jcdf's listing.
TEST(ReadCdf, ArchiveFileMatchesTheJcdfListing) {
    TORAN_REQUIRE_FIXTURES();
    const QString path =
        fixturesDir() +
        QStringLiteral("/cdf/C4_CP_EFW_L1_P34__20010226_051830_20010226_051836_V110503.cdf");
    JcdfListing listing;
    // The jcdf listing is stored next to the fixture, under the same name with ".jcdf.txt"
    // appended.
    ASSERT_TRUE(readJcdfListing(path + QStringLiteral(".jcdf.txt"), &listing));
    const JcdfVariable& time = listing.variables[0];
    const JcdfVariable& p34 = listing.variables[1];
    ReadFile f;
    ASSERT_EQ(f.open(path), 100);
    ASSERT_EQ(f.readHeader(), 100);
    EXPECT_EQ(f.getDATASET_ID(), QStringLiteral("C4_CP_EFW_L1_P34"));
    EXPECT_EQ(f.getGlobalAttr(QStringLiteral("OBSERVATORY")), QStringLiteral("Cluster-4"));
    // The EPOCH16 time tags get code 3, the same code as EPOCH time in the header test.
    EXPECT_EQ(f.getVariableType(0), 3);
    EXPECT_EQ(f.getVariableType(1), 2);
    // Its span is that of its FILE_TIME_SPAN attribute (ReadCdfFileSpan), not the record times.
    std::size_t delivered = 0;
    while (f.readRecord(true) == 100) {
        ASSERT_LT(delivered, p34.records.size());
        QString when;
        ASSERT_EQ(f.getDataEpoch(0, &when), 100);
        // The listing gives more digits than milliseconds; its first 23 characters plus a Z match
        // our text.
        EXPECT_EQ(when, time.records[delivered].text.left(23) + QLatin1Char('Z'));
        float v = 0;
        ASSERT_EQ(f.getDataValue(1, &v), 100);
        // The listing's value text is parsed as a float and compared exactly.
        EXPECT_EQ(v, p34.records[delivered].text.toFloat());
        ++delivered;
    }
    EXPECT_EQ(delivered, p34.records.size());
}

// A file whose variables hold no records, and one whose data variable ends before its time.
TEST(ReadCdf, ShortAndEmptyVariables) {
    const QString dir = scratchDir(QStringLiteral("read_cdf"));
    {
        CdfWriter w;
        ASSERT_EQ(w.create(dir + QStringLiteral("/empty.cdf")), 100);
        w.defineVariable(QStringLiteral("time_tags__X"), cdf::kEpoch, {}, true);
        w.defineVariable(QStringLiteral("Data__X"), cdf::kReal4, {3}, true);
        ASSERT_EQ(w.close(), 100);
        ReadCdf r;
        ASSERT_EQ(r.open(dir + QStringLiteral("/empty.cdf")), 100);
        ASSERT_EQ(r.readHeader(), 100);
        // With no time records there is neither a begin nor an end time.
        EXPECT_EQ(r.getTimeBegin(), QString());
        EXPECT_EQ(r.getTimeEnd(), QString());
        // Nothing can be delivered, so the first call already fails.
        EXPECT_EQ(r.readRecord(true), -100);
    }
    {
        CdfWriter w;
        ASSERT_EQ(w.create(dir + QStringLiteral("/short.cdf")), 100);
        const int t = w.defineVariable(QStringLiteral("time_tags__X"), cdf::kEpoch, {}, true);
        const int d = w.defineVariable(QStringLiteral("Data__X"), cdf::kReal4, {3}, true);
        const double times[3] = {epochAt(0), epochAt(1), epochAt(2)};
        const float data[3] = {1, 2, 3};
        // Three time records but only one data record: the data variable ends first.
        w.appendRecords(t, times, 3);
        w.appendRecords(d, data, 1);
        ASSERT_EQ(w.close(), 100);
        ReadCdf r;
        ASSERT_EQ(r.open(dir + QStringLiteral("/short.cdf")), 100);
        ASSERT_EQ(r.readHeader(), 100);
        float v[3];
        ASSERT_EQ(r.readRecord(true), 100);
        // Record 0 still has its data value.
        EXPECT_EQ(r.getDataValue(1, v), 100);
        ASSERT_EQ(r.readRecord(true), 100);
        EXPECT_EQ(r.getDataValue(1, v), -100); // the data variable has no record 1
        QString when;
        // The time variable still has record 1, so its time is delivered.
        EXPECT_EQ(r.getDataEpoch(0, &when), 100);
        // The end time comes from the time variable's last record, at 8 seconds, not from the
        // shorter data variable.
        EXPECT_EQ(r.getTimeEnd(), QStringLiteral("2001-02-01T00:00:08.000Z"));
    }
    {
        // A damaged file does not open.
        QFile cut(dir + QStringLiteral("/cut.cdf"));
        QFile whole(dir + QStringLiteral("/short.cdf"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // Only the first 200 bytes of a valid file are kept; ReadCdf refuses the rest when it
        // opens and gives a reason.
        cut.write(whole.read(200));
        cut.close();
        ReadCdf r;
        EXPECT_EQ(r.open(dir + QStringLiteral("/cut.cdf")), -100);
        EXPECT_FALSE(r.errorString().isEmpty());
    }
}
