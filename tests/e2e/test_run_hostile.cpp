// Ordinary mistakes and hostile inputs: every run that cannot be done ends with its status code
// and a message that names the file and the reason, writes nothing, prints no closing count line,
// and leaves every file in its folder as it was (same content, same inode: nothing replaced).

#include "e2e_support.h"

#include "app/cli/command_line.h"
#include "engine/toran_moments.h"
#include "support/test_paths.h"
#include "vocabulary/vocabulary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using synth::Product;

namespace {

// An unopenable path yields an empty array rather than an error, so callers compare or hash empty
// content instead of stopping.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE here only returns from this helper, so a failed open skips the write while the
// calling test goes on. Truncating rewrites the file in place, keeping its inode, which matters
// because snapshot records inodes.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// What a folder holds: per entry its kind, inode and (for regular files) a content digest.
std::map<QString, QString> snapshot(const QString& dir) {
    // Keyed by entry name, so an added or removed entry changes the keys, while a file swapped in
    // under the same name shows as a new inode in the value.
    std::map<QString, QString> entries;
    // Hidden and System also list dot-named entries and special files such as the FIFOs some cases
    // create, so a leftover of either kind is noticed.
    const QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir + QLatin1Char('/') + name;
        struct stat st {};
        // lstat describes a symbolic link itself rather than its target; an entry that vanished
        // after the listing is simply left out.
        if (::lstat(path.toLocal8Bit().constData(), &st) != 0)
            continue;
        // st_mode holds both the file type and the permission bits, so a change of either alters
        // the entry.
        QString id = QStringLiteral("mode %1 inode %2").arg(st.st_mode).arg(st.st_ino);
        // Only regular files are hashed: opening a FIFO to read it would wait for a writer.
        if (S_ISREG(st.st_mode))
            id += QLatin1Char(' ') +
                  QString::fromLatin1(
                      QCryptographicHash::hash(readAll(path), QCryptographicHash::Md5).toHex());
        entries[name] = id;
    }
    return entries;
}

// Generated once: a LEEA and a HEEA file of six spins and a potential file. Without potential
// and photoelectrons the moments of a run without correction are the plasma's own.
const e2e::Generated& sources() {
    // A function-local static is built once, on the first call, and shared by every test; cases
    // copy these files into their own folders, so editing a copy never touches the shared set.
    static const e2e::Generated g = [] {
        synth::SynthConfig c =
            e2e::baseConfig(6, {Product::Heea3d, Product::Leea3d, Product::Potential});
        c.plasma.potential = 0.0;
        c.plasma.photoDensity = 0.0;
        return e2e::generate(QStringLiteral("hostile_sources"), c);
    }();
    return g;
}

// The folder of one case, with copies of the inputs it draws on.
struct CaseFolder {
    QString dir, heea, leea, potential, output;

    // Each case gets fresh copies of the three inputs plus a pre-existing output holding known
    // text, so a run that wrongly writes or replaces it is detectable.
    explicit CaseFolder(const char* name) {
        dir = toran::test::scratchDir(QStringLiteral("hostile_") + QString::fromLatin1(name));
        const synth::SynthOutputs& f = sources().files;
        heea = dir + QStringLiteral("/heea.cef");
        leea = dir + QStringLiteral("/leea.cef");
        potential = dir + QStringLiteral("/potential.cef");
        QFile::copy(f.heea3d, heea);
        QFile::copy(f.leea3d, leea);
        QFile::copy(f.potential, potential);
        output = dir + QStringLiteral("/moments.cef");
        writeAll(output, "an older moments file\n");
    }
};

// Lines of a CEF file up to and including the one that opens the data section, and the records.
struct CefParts {
    QByteArray header;
    QList<QByteArray> records;
};

// Keeps only lines starting with 2001-, so it must be applied to the unedited file. A record
// edited to start otherwise (20x1) survives join, but would be dropped by a later split.
CefParts split(const QByteArray& text) {
    CefParts parts;
    // The header ends with the newline after the line containing DATA_UNTIL, so header.size() is
    // the byte offset where the first record begins.
    const qsizetype at = text.indexOf("DATA_UNTIL");
    const qsizetype end = text.indexOf('\n', at) + 1;
    parts.header = text.left(end);
    for (const QByteArray& line : text.mid(end).split('\n'))
        if (line.startsWith("2001-"))
            parts.records.append(line);
    return parts;
}

// Every record gets a trailing newline, so the rebuilt file ends with one even if the source's
// last record did not.
QByteArray join(const CefParts& parts) {
    QByteArray text = parts.header;
    for (const QByteArray& record : parts.records)
        text += record + '\n';
    return text;
}

// Rewrites through writeAll, so the edited input keeps its inode; the edits run before any
// snapshot is taken and so count as the folder's starting state.
void editFile(const QString& path, const std::function<void(CefParts*)>& edit) {
    CefParts parts = split(readAll(path));
    edit(&parts);
    writeAll(path, join(parts));
}

struct RunResult {
    int status = 0;
    QString message;    // the status message with what the driver found
    QString stdoutText; // what the run printed on standard output
    // The driver's text listing records passed over, empty when none were; the Pairing tests
    // compare it whole.
    QString skipReport;
};

// Runs the driver with standard output caught in a file outside the case folder.
RunResult runCapturingStdout(const RunRequest& r, ToranMoments* moments) {
    RunResult result;
    const QString captured =
        toran::test::scratchDir(QStringLiteral("hostile_stdout")) + QStringLiteral("/stdout.txt");
    // Flushed first so output buffered before the run is not swept into the capture file.
    std::fflush(stdout);
    // A duplicate of the real standard output is kept so it can be put back after the run.
    const int saved = ::dup(fileno(stdout));
    FILE* sink = std::fopen(captured.toLocal8Bit().constData(), "w");
    ::dup2(fileno(sink), fileno(stdout));
    int records = 0;
    result.status = moments->run(r, &records);
    // Flushes whatever the driver printed into the sink before descriptor 1 is pointed back at the
    // saved one.
    std::fflush(stdout);
    ::dup2(saved, fileno(stdout));
    ::close(saved);
    std::fclose(sink);
    // The capture file lies in its own scratch folder, so it never appears in a case folder's
    // snapshot; each call overwrites it.
    result.stdoutText = QString::fromUtf8(readAll(captured));
    // Read from the same object after run, since the message carries details the driver found
    // during that run.
    result.message = moments->errorMessage(result.status);
    result.skipReport = moments->skipReport();
    return result;
}

struct HostileCase {
    const char* name;
    // Prepares the folder and the request (a HEEA run writing folder.output unless changed).
    std::function<void(CaseFolder&, RunRequest*)> setUp;
    // The exact status run must return for this case.
    int code;
    const char* message; // a regular expression the whole message must match
};

class HostileRun : public ::testing::TestWithParam<HostileCase> {};

// setUp runs before the first snapshot, so links, FIFOs and folders it creates belong to the
// starting state; any later difference is the run's doing.
TEST_P(HostileRun, FailsClearlyAndLeavesEveryFileAsItWas) {
    const HostileCase& p = GetParam();
    CaseFolder folder(p.name);
    RunRequest r = e2e::request(sources(), folder.heea);
    r.fileName = folder.output;
    p.setUp(folder, &r);
    const std::map<QString, QString> before = snapshot(folder.dir);

    ToranMoments moments;
    const RunResult result = runCapturingStdout(r, &moments);

    EXPECT_EQ(result.status, p.code);
    EXPECT_TRUE(QRegularExpression(QLatin1String(p.message)).match(result.message).hasMatch())
        << result.message.toStdString();
    // The Done line is the closing count line printed after a successful run, as the replacement
    // test shows.
    EXPECT_FALSE(result.stdoutText.contains(QLatin1String("Done")))
        << result.stdoutText.toStdString();
    // Equal maps mean the same names, kinds, inodes and contents.
    EXPECT_EQ(snapshot(folder.dir), before) << "a file was lost, replaced or added";
}

// Codes by cause: -16 output cannot be opened or written, -17 input cannot be opened, -1 invalid
// input file, -11 and -13 unreadable records of the data and potential files, -22 no moments at
// all.
const HostileCase kCases[] = {
    {"output_is_the_input", [](CaseFolder& f, RunRequest* r) { r->fileName = f.heea; }, -16,
     "^Failed to open moments output file: .*heea\\.cef: is the input file .*heea\\.cef"},
    {"output_is_the_input_spelt_otherwise",
     [](CaseFolder& f, RunRequest* r) {
         // The sub folder must exist for sub/../heea.cef to resolve to the input; the expected
         // message keeps the spelling given in the request.
         QDir(f.dir).mkdir(QStringLiteral("sub"));
         r->fileName = f.dir + QStringLiteral("/sub/../heea.cef");
     },
     -16, "^Failed to open moments output file: .*sub/\\.\\./heea\\.cef: is the input file"},
    {"output_is_a_hard_link_to_the_input",
     [](CaseFolder& f, RunRequest* r) {
         r->fileName = f.dir + QStringLiteral("/link.cef");
         // A hard link shares the input's inode under another name, so only an identity check, not
         // a name comparison, finds it; the message names the input's own path.
         ASSERT_EQ(::link(f.heea.toLocal8Bit().constData(), r->fileName.toLocal8Bit().constData()),
                   0);
     },
     -16, "^Failed to open moments output file: .*link\\.cef: is the input file .*heea\\.cef"},
    {"output_is_the_potential_input",
     [](CaseFolder& f, RunRequest* r) {
         // The potential file is first made an input, then named as output, so the check covers
         // every input, not just the distribution file.
         e2e::addPotential(r, f.potential);
         r->fileName = f.potential;
     },
     -16, "^Failed to open moments output file: .*potential\\.cef: is the input file"},
    {"output_is_a_fifo",
     [](CaseFolder& f, RunRequest* r) {
         r->fileName = f.dir + QStringLiteral("/pipe.cef");
         ASSERT_EQ(::mkfifo(r->fileName.toLocal8Bit().constData(), 0600), 0);
     },
     -16, "^Failed to open moments output file: .*pipe\\.cef: is not a regular file"},
    {"output_is_a_directory",
     [](CaseFolder& f, RunRequest* r) {
         QDir(f.dir).mkdir(QStringLiteral("folder.cef"));
         r->fileName = f.dir + QStringLiteral("/folder.cef");
     },
     -16, "^Failed to open moments output file: .*folder\\.cef: is a directory$"},
    {"output_folder_missing",
     [](CaseFolder& f, RunRequest* r) {
         // The reason is left open (.+) because the system's wording depends on the locale.
         r->fileName = f.dir + QStringLiteral("/no/such/moments.cef");
     },
     -16, "^Failed to open moments output file: .*/no/such/moments\\.cef: .+"},
    {"no_spin_can_be_integrated",
     [](CaseFolder& f, RunRequest*) {
         // Sizes beyond what the records hold make every spin unusable.
         editFile(f.heea, [](CefParts* parts) {
             // Every record's ,32,12,32, becomes ,64,12,32,, so all six spins of the shared
             // sources are refused and the message counts 6 of 6.
             for (QByteArray& record : parts->records)
                 record.replace(",32,12,32,", ",64,12,32,");
         });
     },
     -22,
     "^Unable to calculate any moments: 6 input records passed over: 6 in spins whose sensor "
     "mode or sizes cannot be integrated$"},
    {"input_missing",
     [](CaseFolder& f, RunRequest* r) { r->fileToran1 = f.dir + QStringLiteral("/gone.cef"); }, -17,
     "^Failed to open TORAN data file: .*gone\\.cef: no such file$"},
    {"input_is_a_directory",
     [](CaseFolder& f, RunRequest* r) {
         QDir(f.dir).mkdir(QStringLiteral("in.cef"));
         // Only the request points at the folder named in.cef; the copied heea.cef stays in place,
         // unused.
         r->fileToran1 = f.dir + QStringLiteral("/in.cef");
     },
     -17, "^Failed to open TORAN data file: .*in\\.cef: is a directory$"},
    {"input_is_a_fifo",
     [](CaseFolder& f, RunRequest* r) {
         r->fileToran1 = f.dir + QStringLiteral("/in.cef");
         ASSERT_EQ(::mkfifo(r->fileToran1.toLocal8Bit().constData(), 0600), 0);
     },
     -17, "^Failed to open TORAN data file: .*in\\.cef: is not a regular file$"},
    {"include_cycle",
     [](CaseFolder& f, RunRequest*) {
         // A.ceh includes B.ceh, which includes A.ceh; with A prepended to the input's header the
         // reader follows A, B, A and reports that chain.
         writeAll(f.dir + QStringLiteral("/A.ceh"), "INCLUDE = \"B.ceh\"\n");
         writeAll(f.dir + QStringLiteral("/B.ceh"), "INCLUDE = \"A.ceh\"\n");
         editFile(f.heea, [](CefParts* parts) { parts->header.prepend("INCLUDE = \"A.ceh\"\n"); });
     },
     -1,
     "^Not a valid TORAN data file: .*heea\\.cef: include cycle: A\\.ceh -> B\\.ceh -> A\\.ceh$"},
    {"bad_first_time_tag",
     [](CaseFolder& f, RunRequest*) {
         // The first five characters 2001- become 2001-13, so the month field starts with 13;
         // records are numbered from 1 in the message.
         editFile(f.heea, [](CefParts* parts) { parts->records[0].replace(0, 5, "2001-13"); });
     },
     -11,
     "^Failed to read a data record from TORAN data file: .*heea\\.cef: record 1 has the invalid "
     "time tag \"2001-13"},
    {"bad_first_time_tag_of_the_potential",
     [](CaseFolder& f, RunRequest* r) {
         e2e::addPotential(r, f.potential);
         // The first four characters 2001 become 20x1, leaving a year that cannot be read.
         editFile(f.potential, [](CefParts* parts) { parts->records[0].replace(0, 4, "20x1"); });
     },
     -13,
     "^Failed to read a data record from spacecraft potential file: .*potential\\.cef: record 1 "
     "has the invalid time tag \"20x1"},
    {"sizes_beyond_the_file",
     [](CaseFolder& f, RunRequest*) {
         editFile(f.heea, [](CefParts* parts) {
             // Finds the SIZES line after the Data__ variable's declaration and replaces it up to
             // its newline, so the declared sizes exceed what the file's bytes can hold.
             const qsizetype data = parts->header.indexOf("START_VARIABLE = Data__");
             const qsizetype sizes = parts->header.indexOf("SIZES", data);
             const qsizetype end = parts->header.indexOf('\n', sizes);
             parts->header.replace(sizes, end - sizes, "SIZES = 4096, 4096, 4096");
         });
     },
     -1,
     "^Not a valid TORAN data file: .*heea\\.cef: variable Data__\\S+ declares SIZES "
     "4096,4096,4096 .*more than the \\d+ bytes of data in the file can hold$"},
};

// The name generator uses each case's name, so names must be valid test names (letters, digits,
// underscores).
INSTANTIATE_TEST_SUITE_P(Runs, HostileRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileRun, InputCutShortWhileTheRunReadsItFailsNamingTheFile) {
    CaseFolder folder("cut_while_read");
    RunRequest r = e2e::request(sources(), folder.heea);
    r.fileName = folder.output;
    const QByteArray older = readAll(folder.output);
    // The header length is where the first record starts, so truncating to it leaves the header
    // and no records.
    const qsizetype headerEnd = split(readAll(folder.heea)).header.size();

    // Another program shortens the file to its header as soon as the first spin is under way:
    // the records still to be read are gone from under the mapping.
    ToranMoments moments;
    bool cut = false;
    // The cut is tried on each progress signal until truncate first succeeds; afterwards later
    // signals do nothing.
    QObject::connect(&moments, &ToranMoments::progress, [&](int) {
        if (!cut)
            cut = ::truncate(folder.heea.toLocal8Bit().constData(), headerEnd) == 0;
    });
    const RunResult result = runCapturingStdout(r, &moments);

    // Fails the test outright if no progress signal came, so the test cannot pass without the file
    // ever being cut.
    ASSERT_TRUE(cut);
    EXPECT_EQ(result.status, -11);
    EXPECT_TRUE(result.message.startsWith(
        QStringLiteral("Failed to read a data record from TORAN data file: ")))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.endsWith(
        QStringLiteral("heea.cef: the file was cut short while it was being read")))
        << result.message.toStdString();
    EXPECT_FALSE(result.stdoutText.contains(QLatin1String("Done")));
    // The older output is compared by bytes: the failed run must not have replaced or touched it.
    EXPECT_EQ(readAll(folder.output), older);
}

// Two distribution files whose second file has records repeated, swapped or missing: the spins
// that can be paired are written (and right), each record passed over is counted by reason, and
// the closing line says how many records were passed over.
struct PairingCase {
    const char* name;
    std::function<void(QList<QByteArray>*)> editHeea; // the six records of the HEEA file
    int written;
    const char* report; // the skip report, with FILE1 and FILE2 for the two file names
};

class Pairing : public ::testing::TestWithParam<PairingCase> {};

// The LEEA file is given first, so FILE1 stands for leea.cef and FILE2 for heea.cef.
TEST_P(Pairing, EverySpinPassedOverIsCountedAndThePairedOnesAreRight) {
    const PairingCase& p = GetParam();
    CaseFolder folder(p.name);
    editFile(folder.heea, [&](CefParts* parts) { p.editHeea(&parts->records); });
    RunRequest r = e2e::request(sources(), folder.leea, folder.heea);
    r.fileName = folder.output;
    ToranMoments moments;
    const RunResult result = runCapturingStdout(r, &moments);
    ASSERT_EQ(result.status, 100) << result.message.toStdString();

    const std::vector<e2e::Row> rows = e2e::readMoments(r.fileName);
    ASSERT_EQ(static_cast<int>(rows.size()), p.written);
    const synth::SynthConfig& c = sources().config;
    for (const e2e::Row& row : rows) {
        // With zero potential and photoelectron density in the shared sources, each paired spin's
        // density should be within 2% of the configured core density.
        EXPECT_LT(e2e::relative(row.one("Data_Density"), c.plasma.core.density), 0.02)
            << row.time.toStdString();
    }
    QString report = QString::fromLatin1(p.report);
    report.replace(QLatin1String("FILE1"), QLatin1String("leea.cef"));
    report.replace(QLatin1String("FILE2"), QLatin1String("heea.cef"));
    EXPECT_EQ(result.skipReport, report);
    // For the report 2 input records passed over: ..., the text before the first colon is
    // appended, giving Done, written 5 records to the output file (2 input records passed over).
    const QString done =
        QStringLiteral("Done, written %1 records to the output file").arg(p.written);
    if (report.isEmpty())
        EXPECT_EQ(result.stdoutText, done + QStringLiteral(".\n"));
    else
        EXPECT_EQ(result.stdoutText,
                  done + QStringLiteral(" (%1).\n").arg(report.section(QLatin1Char(':'), 0, 0)));
}

// Worked counts: swapping HEEA records 2 and 3 leaves one HEEA record out of time order and one
// LEEA record unmatched, so 5 of 6 are written. A repeated record is skipped while all 6 spins
// still pair. Erasing from index 4 leaves 4 HEEA records, so 2 LEEA records go unmatched.
INSTANTIATE_TEST_SUITE_P(
    Runs, Pairing,
    ::testing::Values(
        PairingCase{"in_order", [](QList<QByteArray>*) {}, 6, ""},
        PairingCase{"one_pair_swapped", [](QList<QByteArray>* rec) { rec->swapItemsAt(2, 3); }, 5,
                    "2 input records passed over: 1 of FILE1 without a record of the other file "
                    "within 1 s; "
                    "1 of FILE2 out of time order"},
        PairingCase{
            "one_record_repeated", [](QList<QByteArray>* rec) { rec->insert(2, rec->at(1)); }, 6,
            "1 input record passed over: 1 of FILE2 repeating the time of the record before"},
        PairingCase{
            "one_record_missing", [](QList<QByteArray>* rec) { rec->removeAt(3); }, 5,
            "1 input record passed over: 1 of FILE1 without a record of the other file within 1 s"},
        PairingCase{"last_records_missing",
                    [](QList<QByteArray>* rec) { rec->erase(rec->begin() + 4, rec->end()); }, 4,
                    "2 input records passed over: 2 of FILE1 without a record of the other file "
                    "within 1 s"},
        PairingCase{"unreadable_time_tag",
                    [](QList<QByteArray>* rec) { (*rec)[2].replace(0, 4, "20x1"); }, 5,
                    "2 input records passed over: 1 of FILE1 without a record of the other file "
                    "within 1 s; "
                    "1 of FILE2 without a readable time tag"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MomentsHeader, FileNameAndLogicalIdAreTheFilesOwnName) {
    CaseFolder folder("own_name");
    // mkpath creates both out and out/run1, so the output lies two folders below the case folder.
    ASSERT_TRUE(QDir(folder.dir).mkpath(QStringLiteral("out/run1")));
    RunRequest r = e2e::request(sources(), folder.heea);
    r.fileName = folder.dir + QStringLiteral("/out/run1/m.cef");
    ToranMoments moments;
    ASSERT_EQ(runCapturingStdout(r, &moments).status, 100);
    const QByteArray text = readAll(r.fileName);
    // The header's file name and logical id come from the output's base name: m.cef gives m, and
    // no folder part appears.
    EXPECT_TRUE(text.contains("FILE_NAME = \"m.cef\"\n"));
    EXPECT_TRUE(text.contains("START_META = LOGICAL_FILE_ID\n   ENTRY = \"m\"\n"));
    EXPECT_FALSE(text.contains("out/run1"));
}

TEST(HostileRun, SuccessfulRunReplacesTheOlderFileAndSaysDone) {
    CaseFolder folder("replaces_older");
    RunRequest r = e2e::request(sources(), folder.heea);
    r.fileName = folder.output;
    ToranMoments moments;
    const RunResult result = runCapturingStdout(r, &moments);
    ASSERT_EQ(result.status, 100);
    // With nothing passed over the closing line has no parenthesised count.
    EXPECT_EQ(result.stdoutText, QStringLiteral("Done, written 6 records to the output file.\n"));
    EXPECT_EQ(e2e::readMoments(folder.output).size(), 6u);
    EXPECT_TRUE(moments.problem().isEmpty());
}

TEST(HostileRun, OutputThatCannotBeWrittenToTheEndSaysWhyAndKeepsTheOlderFile) {
    // A disk that fills up part-way, as a limit on the size of the files this process writes:
    // the write fails with the system's reason, and the older file stays.
    CaseFolder folder("write_fails");
    RunRequest r = e2e::request(sources(), folder.heea);
    r.fileName = folder.output;
    const std::map<QString, QString> before = snapshot(folder.dir);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ's default action ends the process; ignoring it makes the over-limit write fail with
    // EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
    struct rlimit small = saved;
    // A 1024-byte soft limit on file size lets the run start writing but stops it part-way.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ToranMoments moments;
    int records = 0;
    const int status = moments.run(r, &records);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(status, -16);
    const QString message = moments.errorMessage(status);
    // The reason is the system's, in the user's language (the suites run under a German locale).
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    // Escaping makes punctuation in the system's reason match literally.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Failed to open moments output file: "
                                                  ".*/moments\\.cef: .*") +
                                   QRegularExpression::escape(reason))
                    .match(message)
                    .hasMatch())
        << message.toStdString();
    EXPECT_EQ(snapshot(folder.dir), before) << "the older file was lost or a temporary file left";
}

TEST(HostileRun, SettingsFileRunNamingItsInputAsOutputIsRefusedOnTheErrorLine) {
    CaseFolder folder("settings_output_is_input");
    const QString settings = folder.dir + QStringLiteral("/run.xml");
    // The settings name heea.cef as the output file in the folder that holds the input heea.cef,
    // so the output path is the input file.
    QByteArray xml = "<!DOCTYPE TORANmomentsCaaML>\n<toranmoments>\n <version>0.7.4.6</version>\n"
                     " <files toran1=\"" +
                     folder.heea.toUtf8() +
                     "\" toran2=\"\" potential=\"\" auxGSE=\"\" fgmB=\"\"/>\n"
                     " <setup sensor=\"HEEA\" coord=\"Sensor\"/>\n"
                     " <output out_dir=\"" +
                     folder.dir.toUtf8() +
                     "\" mom_filename=\"heea.cef\"/>\n"
                     " <includes n=\"1\" v=\"1\" t=\"1\"/>\n</toranmoments>\n";
    writeAll(settings, xml);
    const std::map<QString, QString> before = snapshot(folder.dir);

    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const QByteArray settingsArg = settings.toLocal8Bit();
    const char* argv[] = {"toranmoments", "-run", settingsArg.constData()};
    // Passes the driver's problem text back to the command line alongside the status.
    const DetailedRunFunction runner = [](const RunRequest& r, int* records, QString* problem) {
        ToranMoments moments;
        const int status = moments.run(r, records);
        *problem = moments.problem();
        return status;
    };
    // The command line returns 1 for the refused run and writes its reason to the error stream
    // with an ERROR: prefix.
    EXPECT_EQ(runCommandLine(3, argv, out, err, runner), 1);
    err.flush();
    EXPECT_TRUE(errText.startsWith(QStringLiteral("ERROR: Failed to open moments output file: ")))
        << errText.toStdString();
    EXPECT_TRUE(errText.contains(QStringLiteral("heea.cef: is the input file ") + folder.heea))
        << errText.toStdString();
    EXPECT_EQ(snapshot(folder.dir), before);
}

} // namespace
