// The span of a CDF file: archive files carry it in the global attribute FILE_TIME_SPAN (start of
// the first record's interval to end of the last, as the CEF header's entry), as a pair of
// CDF_EPOCH16, CDF_EPOCH or CDF_TIME_TT2000 times or as the text "t1/t2". Without a readable
// entry the span runs from the first to the last record time.

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_writer.h"
#include "input/read_cdf.h"
#include "jcdf_listing.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

using namespace toran::test;

namespace {

// Record times of every written file: spin centres 2, 6 and 10 s after 2001-02-01T00:00:00.
const QString kFirstRecord = QStringLiteral("2001-02-01T00:00:02.000Z");
const QString kLastRecord = QStringLiteral("2001-02-01T00:00:10.000Z");

// CDF_EPOCH value of a given second and millisecond of 2001-02-01 at 00:00, the day on which all
// record times and span entries of these cases fall.
double epochAt(int second, int msec = 0) {
    return cdf::computeEpoch(2001, 2, 1, 0, 0, second, msec);
}

// CDF_TIME_TT2000 value of the same day: the millisecond part goes in as nanoseconds (250 ms
// becomes 250000000), and the result comes back as a double so it fits the same number list that
// addGlobalEntry takes for the epoch pairs.
double tt2000At(int second, int msec = 0) {
    return double(cdf::computeTT2000(2001, 2, 1, 0, 0, second, int64_t(msec) * 1000000));
}

// How a case writes its FILE_TIME_SPAN entry (nothing for a file without one).
using SpanWriter = void (*)(CdfWriter*);

// One parameter of the suite. The case name serves as both file name and test name, and begin and
// end are compared text for text with the reader's output.
struct SpanCase {
    const char* name;
    SpanWriter writeSpan;
    QString begin, end; // the span the reader must give
};

// Googletest finds this for SpanCase values, so a failing case is reported by its name instead of
// a byte dump.
void PrintTo(const SpanCase& c, std::ostream* os) {
    *os << c.name;
}

// Writes the case's file into a scratch folder, one file per case name. The file holds a
// DATASET_ID entry, the case's span entry if any, and a record-varying CDF_EPOCH time variable
// with three records. Returns the path, or an empty string when creating or closing does not give
// the status 100.
QString writeFile(const SpanCase& c) {
    const QString path = scratchDir(QStringLiteral("cdf_file_span")) + QLatin1Char('/') +
                         QLatin1String(c.name) + QStringLiteral(".cdf");
    CdfWriter w;
    if (w.create(path) != 100)
        return {};
    w.addGlobalEntry(QStringLiteral("DATASET_ID"), QStringLiteral("C1_CP_TRN_3DXPH_PSD"));
    // A null writer is the no_attribute case: the file then has no FILE_TIME_SPAN at all.
    if (c.writeSpan)
        c.writeSpan(&w);
    const int t =
        w.defineVariable(QStringLiteral("time_tags__C1_CP_TRN_3DXPH_PSD"), cdf::kEpoch, {}, true);
    // Records at 2, 6 and 10 s make the fallback span kFirstRecord to kLastRecord whenever the
    // entry is rejected.
    for (int second : {2, 6, 10}) {
        const double epoch = epochAt(second);
        w.appendRecords(t, &epoch, 1);
    }
    return w.close() == 100 ? path : QString();
}

class ReadCdfFileSpan : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ReadCdfFileSpan, GivesTheAttributeSpanOrTheRecordTimes) {
    const SpanCase& c = GetParam();
    const QString path = writeFile(c);
    ASSERT_FALSE(path.isEmpty());
    ReadCdf r;
    ASSERT_EQ(r.open(path), 100);
    ASSERT_EQ(r.readHeader(), 100);
    // Compared as std::string so a mismatch prints both times as readable text.
    EXPECT_EQ(r.getTimeBegin().toStdString(), c.begin.toStdString());
    EXPECT_EQ(r.getTimeEnd().toStdString(), c.end.toStdString());
    // The span changes nothing of the records: all three are delivered.
    int delivered = 0;
    // Counts until readRecord gives any status other than 100, so exactly three records must come
    // out whatever span was read.
    while (r.readRecord(true) == 100)
        ++delivered;
    EXPECT_EQ(delivered, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ReadCdfFileSpan,
    ::testing::Values(
        SpanCase{"epoch_pair",
                 [](CdfWriter* w) {
                     // Whole seconds 0 and 12 enclose the records at 2 to 10 s, so a matching
                     // result can only come from the entry.
                     w->addGlobalEntry(QStringLiteral("FILE_TIME_SPAN"), cdf::kEpoch,
                                       {epochAt(0), epochAt(12)});
                 },
                 QStringLiteral("2001-02-01T00:00:00.000Z"),
                 QStringLiteral("2001-02-01T00:00:12.000Z")},
        SpanCase{"tt2000_pair",
                 [](CdfWriter* w) {
                     // The 250 and 750 ms parts show that TT2000 ends keep their milliseconds in
                     // the returned text.
                     w->addGlobalEntry(QStringLiteral("FILE_TIME_SPAN"), cdf::kTimeTT2000,
                                       {tt2000At(0, 250), tt2000At(12, 750)});
                 },
                 QStringLiteral("2001-02-01T00:00:00.250Z"),
                 QStringLiteral("2001-02-01T00:00:12.750Z")},
        SpanCase{
            "text_any_letter_case",
            [](CdfWriter* w) {
                // The attribute name is matched in mixed case. Text times without a fraction, or
                // with a one-digit fraction, come back with three digits, as .000Z and .500Z.
                w->addGlobalEntry(QStringLiteral("File_Time_Span"),
                                  QStringLiteral("2001-02-01T00:00:00Z/2001-02-01T00:00:12.5Z"));
            },
            QStringLiteral("2001-02-01T00:00:00.000Z"), QStringLiteral("2001-02-01T00:00:12.500Z")},
        SpanCase{"text_first_entry_counts",
                 [](CdfWriter* w) {
                     w->addGlobalEntry(
                         QStringLiteral("FILE_TIME_SPAN"),
                         QStringLiteral("2001-02-01T00:00:01.000Z/2001-02-01T00:00:11.000Z"));
                     // A second entry of the attribute is ignored: only entry one, 1 to 11 s,
                     // gives the span.
                     w->addGlobalEntry(QStringLiteral("FILE_TIME_SPAN"), QStringLiteral("later"));
                 },
                 QStringLiteral("2001-02-01T00:00:01.000Z"),
                 QStringLiteral("2001-02-01T00:00:11.000Z")},
        SpanCase{"text_without_slash",
                 [](CdfWriter* w) {
                     w->addGlobalEntry(QStringLiteral("FILE_TIME_SPAN"),
                                       QStringLiteral("2001-02-01T00:00:00.000Z"));
                 },
                 kFirstRecord, kLastRecord},
        SpanCase{"text_impossible_date",
                 [](CdfWriter* w) {
                     // February 31 makes the start unreadable, and the valid end alone does not
                     // make a span.
                     w->addGlobalEntry(
                         QStringLiteral("FILE_TIME_SPAN"),
                         QStringLiteral("2001-02-31T00:00:00.000Z/2001-02-01T00:00:12.000Z"));
                 },
                 kFirstRecord, kLastRecord},
        SpanCase{"epoch_pair_reversed",
                 [](CdfWriter* w) {
                     // A start after its end is rejected like a missing entry.
                     w->addGlobalEntry(QStringLiteral("FILE_TIME_SPAN"), cdf::kEpoch,
                                       {epochAt(12), epochAt(0)});
                 },
                 kFirstRecord, kLastRecord},
        SpanCase{"epoch_fill_values",
                 [](CdfWriter* w) {
                     w->addGlobalEntry(QStringLiteral("FILE_TIME_SPAN"), cdf::kEpoch,
                                       {-1.0e31, -1.0e31});
                 },
                 kFirstRecord, kLastRecord},
        SpanCase{"single_epoch",
                 [](CdfWriter* w) {
                     w->addGlobalEntry(QStringLiteral("FILE_TIME_SPAN"), cdf::kEpoch, {epochAt(0)});
                 },
                 kFirstRecord, kLastRecord},
        SpanCase{"numbers_of_no_time_type",
                 [](CdfWriter* w) {
                     // The same numbers as epoch_pair, stored as CDF_REAL8 instead, are not taken
                     // as times.
                     w->addGlobalEntry(QStringLiteral("FILE_TIME_SPAN"), cdf::kReal8,
                                       {epochAt(0), epochAt(12)});
                 },
                 kFirstRecord, kLastRecord},
        SpanCase{"no_attribute", nullptr, kFirstRecord, kLastRecord}),
    [](const auto& info) { return std::string(info.param.name); });

// A real archive file: an EPOCH16 pair, the whole seconds around its records, as jcdf lists it.
TEST(ReadCdfFileSpan, ArchiveFileGivesItsEpoch16Span) {
    TORAN_REQUIRE_FIXTURES();
    const QString path =
        fixturesDir() +
        QStringLiteral("/cdf/C4_CP_EFW_L1_P34__20010226_051830_20010226_051836_V110503.cdf");
    JcdfListing listing;
    ASSERT_TRUE(readJcdfListing(path + QStringLiteral(".jcdf.txt"), &listing));
    QStringList span;
    // Takes the first listed FILE_TIME_SPAN entry and splits its two times at the comma jcdf puts
    // between them.
    for (const auto& [name, entries] : listing.globalAttributes)
        if (name == QLatin1String("FILE_TIME_SPAN") && !entries.isEmpty())
            span = entries.front().split(QStringLiteral(", "));
    ASSERT_EQ(span.size(), 2);
    ReadCdf r;
    ASSERT_EQ(r.open(path), 100);
    ASSERT_EQ(r.readHeader(), 100);
    // The first 23 characters hold the date through milliseconds; appending Z gives the reader's
    // own format.
    EXPECT_EQ(r.getTimeBegin(), span[0].trimmed().left(23) + QLatin1Char('Z'));
    EXPECT_EQ(r.getTimeEnd(), span[1].trimmed().left(23) + QLatin1Char('Z'));
    // The span is not that of the record times: it encloses them.
    const JcdfVariable& time = listing.variables[0];
    ASSERT_FALSE(time.records.empty());
    // Text comparison is enough because fixed-width ISO times sort in time order. A begin before
    // the first record and an end after the last show that the span comes from the entry.
    EXPECT_LT(r.getTimeBegin(), time.records.front().text.left(23) + QLatin1Char('Z'));
    EXPECT_GT(r.getTimeEnd(), time.records.back().text.left(23) + QLatin1Char('Z'));
}

} // namespace
