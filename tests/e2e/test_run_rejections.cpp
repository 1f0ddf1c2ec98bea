// Every check that rejects a run before its output is written: the status code, its message,
// and no output file left behind.

#include "e2e_support.h"

#include "engine/toran_moments.h"
#include "vocabulary/vocabulary.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using synth::Product;

namespace {

// Copies a text file, replacing every occurrence of `from` by `to`; with `headerOnly` the copy
// ends after the line that opens the data section (a file without records).
QString copyEdited(const QString& source, const QString& target, const QByteArray& from,
                   const QByteArray& to, bool headerOnly = false) {
    QFile in(source);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << source.toStdString();
    QByteArray text = in.readAll();
    // An empty `from` skips the replacement, so callers pass {} for a plain copy (the HEEA copy)
    // or for a header-only copy.
    if (!from.isEmpty())
        text.replace(from, to);
    if (headerOnly) {
        // The cut keeps everything up to and including the newline that ends the first line
        // holding DATA_UNTIL. For example, with DATA_UNTIL at offset 1200 and the next newline at
        // 1230, the copy keeps 1231 bytes. If no newline follows, indexOf gives -1 and the copy is
        // emptied.
        const int at = text.indexOf("DATA_UNTIL");
        EXPECT_GE(at, 0);
        text.truncate(text.indexOf('\n', at) + 1);
    }
    // QFile opened WriteOnly truncates an existing target. The path is returned whether or not the
    // write worked, and the file closes when `out` goes out of scope.
    QFile out(target);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    return target;
}

// The files every case draws on, generated once.
struct Inputs {
    // c1 holds all six products of spacecraft 1. c2 is spacecraft 2 with LEEA and field only.
    // nextDay is the same as c1 one day later, so its spans do not meet c1's.
    e2e::Generated c1, c2, nextDay;
    QString heeaCopy, wrongUnits, auxOfC2;
    // Header-only copies of each of c1's products, for the cases expecting -11 to -15.
    QString noRecordsHeea, noRecordsLeea, noRecordsPotential, noRecordsField, noRecordsAux;
};

// A function-local static, built on the first call, so every parameterised case and the plain
// tests share one generation. No case may edit these files; each case only writes its own output
// file.
const Inputs& inputs() {
    static const Inputs in = [] {
        Inputs i;
        const std::vector<Product> all = {Product::Heea3d,    Product::Leea3d, Product::Pitch,
                                          Product::Potential, Product::Field,  Product::Aux};
        i.c1 = e2e::generate(QStringLiteral("reject_c1"), e2e::baseConfig(2, all));
        // Spacecraft 2 gives the files for the spacecraft-mismatch cases, -23 for a distribution
        // and -25 for a field.
        synth::SynthConfig c2 = e2e::baseConfig(2, {Product::Leea3d, Product::Field});
        c2.spacecraft = 2;
        i.c2 = e2e::generate(QStringLiteral("reject_c2"), c2);
        synth::SynthConfig later =
            e2e::baseConfig(2, {Product::Leea3d, Product::Potential, Product::Field, Product::Aux});
        // 86400000 ms is one day. Two spins a day later cannot overlap c1's span, which gives the
        // span-apart codes -7 to -10.
        later.startMillis += 86400000;
        i.nextDay = e2e::generate(QStringLiteral("reject_next_day"), later);
        const QString dir = i.c1.dir + QStringLiteral("/edited_");
        const synth::SynthOutputs& f = i.c1.files;
        i.heeaCopy = copyEdited(f.heea3d, dir + QStringLiteral("heea_copy.cef"), {}, {});
        // Only the phase-space density units change, so the file still reads as a distribution and
        // the case lands on the units check (-2).
        i.wrongUnits =
            copyEdited(f.heea3d, dir + QStringLiteral("units.cef"), "s^3/km^6", "s^3/cm^6");
        // Renaming the dataset id from "CL_SP_AUX" to "C2_CP_CL_SP_AUX" makes the aux file name
        // spacecraft 2, which gives -26. The unrenamed file names no spacecraft, as the
        // last-but-one test relies on.
        i.auxOfC2 = copyEdited(f.aux, dir + QStringLiteral("aux_c2.cef"), "\"CL_SP_AUX\"",
                               "\"C2_CP_CL_SP_AUX\"");
        i.noRecordsHeea = copyEdited(f.heea3d, dir + QStringLiteral("h.cef"), {}, {}, true);
        i.noRecordsLeea = copyEdited(f.leea3d, dir + QStringLiteral("l.cef"), {}, {}, true);
        i.noRecordsPotential = copyEdited(f.potential, dir + QStringLiteral("p.cef"), {}, {}, true);
        i.noRecordsField = copyEdited(f.field, dir + QStringLiteral("b.cef"), {}, {}, true);
        i.noRecordsAux = copyEdited(f.aux, dir + QStringLiteral("a.cef"), {}, {}, true);
        return i;
    }();
    return in;
}

// `name` is both the test's name and part of its output file name. `code` is the expected status,
// `message` is the text statusMessage must give for it, and `setUp` edits the base request.
struct RejectionCase {
    const char* name;
    int code;
    const char* message;
    std::function<void(RunRequest*, const Inputs&)> setUp;
};

// A HEEA run of spacecraft 1 with nothing else; each case changes what it needs.
RunRequest baseRequest(const Inputs& in) {
    // Every case starts from this request and only adds or overrides its own fields.
    return e2e::request(in.c1, in.c1.files.heea3d);
}

// Both the use flag and the path are set. Setting file 1 replaces the base HEEA file.
void setFile1(RunRequest* r, const QString& path) {
    r->useToran1 = true;
    r->fileToran1 = path;
}
void setFile2(RunRequest* r, const QString& path) {
    r->useToran2 = true;
    r->fileToran2 = path;
}

class Rejection : public ::testing::TestWithParam<RejectionCase> {};

TEST_P(Rejection, ReturnsItsCodeAndLeavesNoOutput) {
    const RejectionCase& p = GetParam();
    const Inputs& in = inputs();
    RunRequest r = baseRequest(in);
    // Each case gets its own output path, so a file left by one case cannot satisfy or spoil
    // another's existence check.
    r.fileName = in.c1.dir + QStringLiteral("/rejected_") + QString::fromLatin1(p.name) +
                 QStringLiteral(".cef");
    p.setUp(&r, in);
    ToranMoments moments;
    // -7 is a sentinel: a rejected run must not write the record count at all.
    int records = -7;
    EXPECT_EQ(moments.run(r, &records), p.code);
    EXPECT_EQ(records, -7) << "the record count is left untouched";
    // Several codes share one text: -17 and -18 both read as a failed open, and -7 to -10 all read
    // "Unexpected error". The check therefore pins the mapping, not only the code.
    EXPECT_EQ(statusMessage(p.code), QString::fromLatin1(p.message));
    // A rejection must come before the output file is created, or remove it.
    EXPECT_FALSE(QFileInfo::exists(r.fileName));
}

// All four spin-axis frames, and BFA, give -28 without aux. BFA also needs a field (-29).
const RejectionCase kCases[] = {
    {"no_distribution_file", -27, "No valid TORAN data files specified",
     [](RunRequest* r, const Inputs&) { r->useToran1 = false; }},
    {"gse_without_aux", -28,
     "AUX GSE spin-axis angle data is required for the selected coordinate system",
     [](RunRequest* r, const Inputs&) { r->coordinateSystem = kCoordGSE; }},
    {"sr2_without_aux", -28,
     "AUX GSE spin-axis angle data is required for the selected coordinate system",
     [](RunRequest* r, const Inputs&) { r->coordinateSystem = kCoordSR2; }},
    {"isr2_without_aux", -28,
     "AUX GSE spin-axis angle data is required for the selected coordinate system",
     [](RunRequest* r, const Inputs&) { r->coordinateSystem = kCoordISR2; }},
    {"gsm_without_aux", -28,
     "AUX GSE spin-axis angle data is required for the selected coordinate system",
     [](RunRequest* r, const Inputs&) { r->coordinateSystem = kCoordGSM; }},
    {"bfa_3d_without_aux", -28,
     "AUX GSE spin-axis angle data is required for the selected coordinate system",
     [](RunRequest* r, const Inputs& in) {
         // The field is present, so aux is the only thing missing.
         r->coordinateSystem = kCoordBFA;
         e2e::addField(r, in.c1.files.field);
     }},
    {"bfa_3d_without_field", -29,
     "Magnetic field data is required for the selected coordinate system",
     [](RunRequest* r, const Inputs& in) {
         // The aux is present, so the field is the only thing missing.
         r->coordinateSystem = kCoordBFA;
         e2e::addAux(r, in.c1.files.aux);
     }},
    {"file1_missing", -17, "Failed to open TORAN data file",
     [](RunRequest* r, const Inputs& in) { setFile1(r, in.c1.dir + "/absent.cef"); }},
    {"file1_not_distribution", -1, "Not a valid TORAN data file",
     [](RunRequest* r, const Inputs& in) { setFile1(r, in.c1.files.potential); }},
    {"file1_wrong_units", -2, "Not valid TORAN units for moments calculation",
     [](RunRequest* r, const Inputs& in) { setFile1(r, in.wrongUnits); }},
    {"file2_missing", -18, "Failed to open TORAN data file",
     [](RunRequest* r, const Inputs& in) { setFile2(r, in.c1.dir + "/absent.cef"); }},
    {"file2_not_distribution", -1, "Not a valid TORAN data file",
     [](RunRequest* r, const Inputs& in) { setFile2(r, in.c1.files.field); }},
    {"file2_wrong_units", -2, "Not valid TORAN units for moments calculation",
     [](RunRequest* r, const Inputs& in) {
         // File 1 becomes LEEA, so the pair is LEEA plus a HEEA copy rather than two HEEA files.
         setFile1(r, in.c1.files.leea3d);
         setFile2(r, in.wrongUnits);
     }},
    {"pitch_file_second", -36,
     "A second TORAN file is not needed since the first file contains both sensors",
     [](RunRequest* r, const Inputs& in) { setFile2(r, in.c1.files.pitch); }},
    {"leea_combination_without_leea", -31,
     "LEEA data is required for the requested sensor combination",
     [](RunRequest* r, const Inputs& in) {
         // The pitch file alone as file 1 with the LEEA-only combination is expected to give -31.
         setFile1(r, in.c1.files.pitch);
         r->sensorCombination = kCombLEEA;
     }},
    {"heea_combination_without_heea", -32,
     "HEEA data is required for the requested sensor combination",
     [](RunRequest* r, const Inputs& in) {
         // A LEEA file alone cannot serve the HEEA-only combination, which gives -32.
         setFile1(r, in.c1.files.leea3d);
         r->sensorCombination = kCombHEEA;
     }},
    {"potential_missing", -19, "Failed to open spacecraft potential file",
     [](RunRequest* r, const Inputs& in) { e2e::addPotential(r, in.c1.dir + "/absent.cef"); }},
    {"potential_wrong_product", -3, "Not a valid potential file",
     [](RunRequest* r, const Inputs& in) { e2e::addPotential(r, in.c1.files.field); }},
    {"field_missing", -20, "Failed to open magnetic field file",
     [](RunRequest* r, const Inputs& in) { e2e::addField(r, in.c1.dir + "/absent.cef"); }},
    {"field_wrong_product", -4, "Not a valid magnetic field file",
     [](RunRequest* r, const Inputs& in) { e2e::addField(r, in.c1.files.potential); }},
    {"aux_missing", -21, "Failed to open AUX GSE spin-axis angle file",
     [](RunRequest* r, const Inputs& in) { e2e::addAux(r, in.c1.dir + "/absent.cef"); }},
    {"aux_wrong_product", -5, "Not a valid AUX GSE spin-axis angle file",
     [](RunRequest* r, const Inputs& in) { e2e::addAux(r, in.c1.files.field); }},
    {"same_type_twice", -6, "Invalid combination of TORAN data files",
     [](RunRequest* r, const Inputs& in) { setFile2(r, in.heeaCopy); }},
    {"combination_without_regions", -6, "Invalid combination of TORAN data files",
     [](RunRequest* r, const Inputs& in) {
         // HEEA plus LEEA passes the type check, yet this combination is still refused with -6.
         setFile2(r, in.c1.files.leea3d);
         r->sensorCombination = kCombTL1H1B;
     }},
    {"distribution_spans_apart", -7, "Unexpected error",
     [](RunRequest* r, const Inputs& in) { setFile2(r, in.nextDay.files.leea3d); }},
    {"distribution_spacecraft_differ", -23, "The two TORAN files are not for the same spacecraft",
     [](RunRequest* r, const Inputs& in) { setFile2(r, in.c2.files.leea3d); }},
    {"potential_span_apart", -8, "Unexpected error",
     [](RunRequest* r, const Inputs& in) { e2e::addPotential(r, in.nextDay.files.potential); }},
    {"field_span_apart", -9, "Unexpected error",
     [](RunRequest* r, const Inputs& in) { e2e::addField(r, in.nextDay.files.field); }},
    {"aux_span_apart", -10, "Unexpected error",
     [](RunRequest* r, const Inputs& in) { e2e::addAux(r, in.nextDay.files.aux); }},
    {"field_other_spacecraft", -25, "The magetic field file is not for the correct spacecraft",
     [](RunRequest* r, const Inputs& in) { e2e::addField(r, in.c2.files.field); }},
    {"aux_other_spacecraft", -26, "The AUX GSE spin axis file is not for the correct spacecraft",
     [](RunRequest* r, const Inputs& in) { e2e::addAux(r, in.auxOfC2); }},
    {"file1_without_records", -11, "Failed to read a data record from TORAN data file",
     [](RunRequest* r, const Inputs& in) { setFile1(r, in.noRecordsHeea); }},
    {"file2_without_records", -12, "Failed to read a data record from TORAN data file",
     [](RunRequest* r, const Inputs& in) { setFile2(r, in.noRecordsLeea); }},
    {"potential_without_records", -13,
     "Failed to read a data record from spacecraft potential file",
     [](RunRequest* r, const Inputs& in) { e2e::addPotential(r, in.noRecordsPotential); }},
    {"field_without_records", -14, "Failed to read a data record from magnetic field file",
     [](RunRequest* r, const Inputs& in) { e2e::addField(r, in.noRecordsField); }},
    {"aux_without_records", -15, "Failed to read a data record from AUX GSE spin-axis angle file",
     [](RunRequest* r, const Inputs& in) { e2e::addAux(r, in.noRecordsAux); }},
    {"output_cannot_be_created", -16, "Failed to open moments output file",
     [](RunRequest* r, const Inputs& in) {
         // The parent folders do not exist, so creating the output fails with -16.
         r->fileName = in.c1.dir + QStringLiteral("/no/such/folder/moments.cef");
     }},
};

// gtest test names must be alphanumeric or underscores, so each `name` in kCases must keep to
// those characters.
INSTANTIATE_TEST_SUITE_P(Runs, Rejection, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rejection, SameTypeTwiceIsRejectedBeforeAnyTimeCheck) {
    // Two LEEA files of different days: the type check comes first.
    const Inputs& in = inputs();
    // The two files are the same type and also lie a day apart. Getting -6 rather than -7 shows
    // the type check runs first.
    RunRequest r = e2e::request(in.c1, in.c1.files.leea3d, in.nextDay.files.leea3d);
    ToranMoments moments;
    int records = 0;
    EXPECT_EQ(moments.run(r, &records), -6);
}

TEST(Rejection, AuxForAllSpacecraftServesDistributionFile1) {
    // CL_SP_AUX names no spacecraft; it takes file 1's and passes the spacecraft check.
    const Inputs& in = inputs();
    // GSE needs aux (-28 without it). Here c1's unrenamed CL_SP_AUX file is accepted and the run
    // completes with status 100.
    RunRequest r = e2e::request(in.c1, in.c1.files.heea3d);
    r.coordinateSystem = kCoordGSE;
    e2e::addAux(&r, in.c1.files.aux);
    EXPECT_EQ(e2e::run(r).status, 100);
}

TEST(Rejection, OnlySecondFileSkipsTheChecksAgainstFile1) {
    // With the second file alone, the auxiliary files' spans and spacecraft are not compared.
    const Inputs& in = inputs();
    // An empty first file with HEEA as the second file. A field from spacecraft 2 still gives
    // status 100, because the spacecraft check is made against file 1.
    RunRequest r = e2e::request(in.c1, QString(), in.c1.files.heea3d);
    e2e::addField(&r, in.c2.files.field);
    EXPECT_EQ(e2e::run(r).status, 100);
}

} // namespace
