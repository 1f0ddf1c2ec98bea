// The same runs on the CDF form of generated inputs and on their CEF form write the same moments
// file. Both runs write to the same path, so the file's own name and logical identifier agree;
// what may differ is the hour of writing and the extension of the input file names. The file time
// span agrees: both forms carry FILE_TIME_SPAN (start of the first record's interval to end of the
// last), the CEF form in its header, the CDF form as a global attribute.

#include "e2e_support.h"

#include "app/cli/command_line.h"
#include "cdf/cdf_file.h"
#include "cdf/cdf_types.h"
#include "engine/toran_moments.h"
#include "input/read_file.h"
#include "support/test_paths.h"
#include "vocabulary/vocabulary.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>

using e2e::Generated;
using synth::Product;

namespace {

QStringList fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// The meta block a header line belongs to ("" outside one).
class MetaBlocks {
public:
    QString blockOf(const QString& line) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("START_META")))
            current_ = t.section(QLatin1Char('='), 1).trimmed();
        const QString block = current_;
        if (t.startsWith(QLatin1String("END_META")))
            current_.clear();
        return block;
    }

private:
    QString current_;
};

struct Twins {
    Generated cef, cdf;
};

Twins generateTwins(const QString& name, synth::SynthConfig config) {
    Twins t;
    config.format = synth::OutputFormat::Cef;
    t.cef = e2e::generate(name + QStringLiteral("_cef"), config);
    config.format = synth::OutputFormat::Cdf;
    t.cdf = e2e::generate(name + QStringLiteral("_cdf"), config);
    return t;
}

// A run's request on one of the twins; `files` picks the inputs.
using RequestOf = RunRequest (*)(const Generated&);

struct TwinRuns {
    e2e::Outcome cef, cdf;
    QStringList cefLines, cdfLines;
};

TwinRuns runTwins(const QString& name, const Twins& twins, RequestOf makeRequest) {
    const QString output =
        toran::test::scratchDir(name + QStringLiteral("_out")) + QStringLiteral("/moments.cef");
    TwinRuns runs;
    RunRequest r = makeRequest(twins.cef);
    r.fileName = output;
    runs.cef = e2e::run(r);
    runs.cefLines = fileLines(output);
    r = makeRequest(twins.cdf);
    r.fileName = output;
    runs.cdf = e2e::run(r);
    runs.cdfLines = fileLines(output);
    return runs;
}

// The CEF run's line as the CDF run must write it: input file names end in .cdf.
QString expectedCdfLine(const QString& cefLine, const QString& block) {
    if (!block.startsWith(QLatin1String("INPUT_FILE_")))
        return cefLine;
    QString line = cefLine;
    return line.replace(QLatin1String(".cef\""), QLatin1String(".cdf\""));
}

void expectSameMoments(const TwinRuns& runs) {
    ASSERT_EQ(runs.cef.status, 100);
    ASSERT_EQ(runs.cdf.status, 100);
    ASSERT_GT(runs.cef.records, 0);
    EXPECT_EQ(runs.cdf.records, runs.cef.records);
    ASSERT_EQ(runs.cdfLines.size(), runs.cefLines.size());
    MetaBlocks blocks;
    for (qsizetype i = 0; i < runs.cefLines.size(); ++i) {
        const QString block = blocks.blockOf(runs.cefLines[i]);
        if (block == QLatin1String("GENERATION_DATE"))
            continue;
        EXPECT_EQ(runs.cdfLines[i].toStdString(),
                  expectedCdfLine(runs.cefLines[i], block).toStdString())
            << "line " << i + 1;
    }
}

RunRequest heeaWithPotentialFieldAux(const Generated& g) {
    RunRequest r = e2e::request(g, g.files.heea3d);
    r.coordinateSystem = kCoordGSE;
    e2e::addPotential(&r, g.files.potential);
    e2e::addField(&r, g.files.field);
    e2e::addAux(&r, g.files.aux);
    return r;
}

RunRequest pitchAngle(const Generated& g) {
    RunRequest r = e2e::request(g, g.files.pitch);
    r.coordinateSystem = kCoordBFA;
    e2e::addPotential(&r, g.files.potential);
    return r;
}

RunRequest twoSensorsTl1l2b(const Generated& g) {
    RunRequest r = e2e::request(g, g.files.heea3d, g.files.leea3d);
    r.sensorCombination = kCombTL1L2B;
    r.coordinateSystem = kCoordGSE;
    e2e::addAux(&r, g.files.aux);
    return r;
}

// Damaged data: filled azimuth sectors, a quality flag with its filter on, and a gap in the
// potential samples, so that fill values and status words travel through the CDF form too.
RunRequest heeaWithFillsAndFilter(const Generated& g) {
    RunRequest r = e2e::request(g, g.files.heea3d);
    r.coordinateSystem = kCoordSR2;
    e2e::addPotential(&r, g.files.potential);
    e2e::addAux(&r, g.files.aux);
    r.filterQuality = true;
    return r;
}

void damage(synth::SynthConfig* c) {
    synth::SectorFill fill;
    fill.sector = 5;
    fill.spins = {2, 4};
    c->sectorFills = {fill};
    synth::FlagRaise raise;
    raise.flag = synth::kFlagQuality;
    raise.spins = {6, 6};
    raise.value = 3;
    synth::FlagRaise stats = raise;
    stats.flag = synth::kFlagCountStats;
    stats.spins = {7, 7};
    c->flags = {raise, stats};
    c->potentialCadence = 1.0;
    c->potentialGaps = {synth::TimeRange{12.5, 20.5}};
}

RunRequest pitchOverlap2Sec(const Generated& g) {
    RunRequest r = pitchAngle(g);
    r.sensorCombination = kCombOverlap2Sec;
    return r;
}

RunRequest reducedHeea(const Generated& g) {
    RunRequest r = e2e::request(g, g.files.heea3dr);
    r.coordinateSystem = kCoordGSE;
    e2e::addAux(&r, g.files.aux);
    return r;
}

// The LEEA time tags 0.9 s after the HEEA ones: the records are paired by time.
void shiftLeea(synth::SynthConfig* c) {
    c->leeaOffset = 0.9;
}

// Time tags as the archive stores them in CDF (EPOCH16), and as TT2000.
void epoch16Times(synth::SynthConfig* c) {
    c->cdfTimeType = cdf::kEpoch16;
}
void tt2000Times(synth::SynthConfig* c) {
    c->cdfTimeType = cdf::kTimeTT2000;
}

struct TwinCase {
    const char* name;
    std::vector<Product> products;
    RequestOf request;
    void (*adjust)(synth::SynthConfig*) = nullptr;
};

void PrintTo(const TwinCase& c, std::ostream* os) {
    *os << c.name;
}

class CdfTwins : public ::testing::TestWithParam<TwinCase> {};

TEST_P(CdfTwins, WriteTheSameMomentsFile) {
    const TwinCase& p = GetParam();
    synth::SynthConfig c = e2e::baseConfig(10, p.products);
    if (p.adjust)
        p.adjust(&c);
    const Twins twins = generateTwins(QString::fromLatin1(p.name), c);
    for (const QString& path : twins.cdf.files.all) {
        cdf::CdfFile file;
        ASSERT_EQ(file.open(path), 100) << path.toStdString();
        ASSERT_FALSE(file.zVariables().empty());
        EXPECT_EQ(file.zVariables().front().dataType, c.cdfTimeType) << path.toStdString();
    }
    const TwinRuns runs = runTwins(QString::fromLatin1(p.name), twins, p.request);
    expectSameMoments(runs);
    if (p.adjust == damage) {
        // The damage reached the moments: the filtered spin is blanked.
        bool blanked = false;
        for (const e2e::Row& row : runs.cdf.rows)
            blanked = blanked || isFillValue(row.one("Data_Density"));
        EXPECT_TRUE(blanked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CdfTwins,
    ::testing::Values(
        TwinCase{"heea_potential_field_aux",
                 {Product::Heea3d, Product::Potential, Product::Field, Product::Aux},
                 heeaWithPotentialFieldAux},
        TwinCase{"heea_epoch16_times",
                 {Product::Heea3d, Product::Potential, Product::Field, Product::Aux},
                 heeaWithPotentialFieldAux,
                 epoch16Times},
        TwinCase{"heea_tt2000_times",
                 {Product::Heea3d, Product::Potential, Product::Field, Product::Aux},
                 heeaWithPotentialFieldAux,
                 tt2000Times},
        TwinCase{"pitch", {Product::Pitch, Product::Potential}, pitchAngle},
        TwinCase{"tl1l2b", {Product::Heea3d, Product::Leea3d, Product::Aux}, twoSensorsTl1l2b},
        TwinCase{"heea_fills_flags_gap",
                 {Product::Heea3d, Product::Potential, Product::Aux},
                 heeaWithFillsAndFilter,
                 damage},
        TwinCase{"tl1l2b_leea_later",
                 {Product::Heea3d, Product::Leea3d, Product::Aux},
                 twoSensorsTl1l2b,
                 shiftLeea},
        TwinCase{"pitch_overlap_2sec", {Product::Pitch, Product::Potential}, pitchOverlap2Sec},
        TwinCase{"reduced_heea", {Product::Heea3dr, Product::Aux}, reducedHeea}),
    [](const auto& info) { return std::string(info.param.name); });

// The command line recognises CDF inputs by their content as it does CEF ones: the same command on
// either twin writes the same moments file.
TEST(CdfTwinsOnTheCommandLine, RecogniseTheInputsAndWriteTheSameMomentsFile) {
    const synth::SynthConfig c =
        e2e::baseConfig(10, {Product::Heea3d, Product::Potential, Product::Field, Product::Aux});
    const Twins twins = generateTwins(QStringLiteral("cli"), c);
    const QString output =
        toran::test::scratchDir(QStringLiteral("cli_out")) + QStringLiteral("/moments.cef");
    const RunFunction runner = [](const RunRequest& r, int* records) {
        ToranMoments moments;
        return moments.run(r, records);
    };
    TwinRuns runs;
    for (const Generated* g : {&twins.cef, &twins.cdf}) {
        // Files in an order unlike their roles: each is placed by its content.
        QList<QByteArray> args = {"toranmoments",
                                  g->files.aux.toLocal8Bit(),
                                  "-c",
                                  "GSE",
                                  g->files.field.toLocal8Bit(),
                                  g->files.heea3d.toLocal8Bit(),
                                  g->files.potential.toLocal8Bit(),
                                  "-o",
                                  output.toLocal8Bit()};
        std::vector<const char*> argv;
        for (const QByteArray& a : args)
            argv.push_back(a.constData());
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        const int code = runCommandLine(int(argv.size()), argv.data(), out, err, runner);
        EXPECT_EQ(code, 0) << errText.toStdString();
        e2e::Outcome& outcome = g == &twins.cef ? runs.cef : runs.cdf;
        outcome.status = code == 0 ? 100 : -100;
        outcome.rows = e2e::readMoments(output);
        outcome.records = int(outcome.rows.size());
        (g == &twins.cef ? runs.cefLines : runs.cdfLines) = fileLines(output);
    }
    expectSameMoments(runs);
}

// Four spins end before the middle of the AUX file's minute, where its one record lies: the
// overlap checks hold the inputs' spans (start of the first spin to end of the last, and the AUX
// record's interval) against each other, not their record times, so the CDF run goes ahead as
// the CEF one does.
TEST(CdfTwinsShortRun, AuxRecordAfterTheLastSpinCentre) {
    const synth::SynthConfig c =
        e2e::baseConfig(4, {Product::Heea3d, Product::Potential, Product::Aux});
    const Twins twins = generateTwins(QStringLiteral("short_aux"), c);
    const auto lastTime = [](const QString& path) {
        ReadFile file;
        QString last;
        if (file.open(path) != 100 || file.readHeader() != 100)
            return last;
        while (file.readRecord(true) == 100)
            file.getDataEpoch(0, &last);
        return last;
    };
    // The case at hand: the AUX record lies after the last distribution record.
    const QString lastSpin = lastTime(twins.cdf.files.heea3d);
    const QString auxRecord = lastTime(twins.cdf.files.aux);
    ASSERT_FALSE(lastSpin.isEmpty());
    ASSERT_GT(auxRecord, lastSpin);
    const TwinRuns runs = runTwins(QStringLiteral("short_aux"), twins, [](const Generated& g) {
        RunRequest r = e2e::request(g, g.files.heea3d);
        r.coordinateSystem = kCoordGSE;
        e2e::addPotential(&r, g.files.potential);
        e2e::addAux(&r, g.files.aux);
        return r;
    });
    expectSameMoments(runs);
    EXPECT_EQ(runs.cdf.records, 4);
}

} // namespace
