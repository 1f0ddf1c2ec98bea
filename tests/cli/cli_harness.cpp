/*
 * Runs the command line in-process and writes the CEF header files it is tested with. runCli turns
 * a string list into a C-style argv with the program name first and a closing null, and runs
 * runCommandLine with text streams over the outcome's strings. Its driver lambda only records that
 * it was called and the request it received, and returns the status the test chose.
 * writeArchiveHeader writes a record-less CEF header carrying a dataset identifier. ArchiveFiles
 * writes one such file per input kind into a folder and keeps each path's product code, so
 * typeTable can answer file-type queries without reading any file.
 */
#include "cli_harness.h"

#include "input/read_file.h"

#include <QFile>
#include <QTextStream>
#include <vector>

namespace toran::test {

CliOutcome runCli(const QStringList& args, int driverStatus, const FileTypeFunction& fileType) {
    // storage owns the argument bytes, so the pointers in argv stay valid for the whole
    // runCommandLine call; argv is filled in a second loop, only once storage has stopped growing.
    std::vector<QByteArray> storage;
    storage.push_back(QByteArrayLiteral("toranmoments"));
    // Arguments go through toLocal8Bit, so how a non-ASCII name arrives depends on the local 8-bit
    // encoding.
    for (const QString& arg : args)
        storage.push_back(arg.toLocal8Bit());
    std::vector<const char*> argv;
    for (const QByteArray& arg : storage)
        argv.push_back(arg.constData());
    // A closing null follows the arguments, as in a C main argv; the count passed to
    // runCommandLine excludes it.
    argv.push_back(nullptr);

    CliOutcome outcome;
    QTextStream out(&outcome.out);
    QTextStream err(&outcome.err);
    // Captures outcome by reference, so the request that reaches the driver ends up in the
    // returned outcome; status 100 reports 12 records, and any other status reports zero.
    const RunFunction driver = [&](const RunRequest& request, int* numRecords) {
        outcome.driverCalled = true;
        outcome.request = request;
        *numRecords = driverStatus == 100 ? 12 : 0;
        return driverStatus;
    };
    outcome.exitCode =
        runCommandLine(static_cast<int>(storage.size()), argv.data(), out, err, driver, fileType);
    // Flushing here puts all buffered text into outcome.out and outcome.err before outcome is
    // returned, so the strings are complete.
    out.flush();
    err.flush();
    return outcome;
}

// If the file cannot be opened, nothing is written but the path is still returned, so a caller
// only notices the failure when the file is read.
QString writeTextFile(const QString& dir, const QString& fileName, const QByteArray& content) {
    const QString path = dir + QLatin1Char('/') + fileName;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

QString writeArchiveHeader(const QString& dir, const QString& fileName, const QString& datasetId) {
    // The header holds only metadata and End_of_Data, so the file has no records; both strings go
    // through toLatin1, so characters outside Latin-1 are not kept.
    const QByteArray header = "FILE_NAME = \"" + fileName.toLatin1() +
                              "\"\n"
                              "FILE_FORMAT_VERSION = \"CEF-2.0\"\n"
                              "END_OF_RECORD_MARKER = \"$\"\n"
                              "START_META = DATASET_ID\n"
                              "   ENTRY = \"" +
                              datasetId.toLatin1() +
                              "\"\n"
                              "END_META = DATASET_ID\n"
                              "DATA_UNTIL = End_of_Data\n"
                              "End_of_Data\n";
    return writeTextFile(dir, fileName, header);
}

// Each entry writes one header file and stores its path with a product code in types; heea2 and
// aux2 repeat the codes of heea and aux under other names, giving two files of one kind.
ArchiveFiles::ArchiveFiles(const QString& dir) {
    struct Kind {
        QString* path;
        const char* fileName;
        const char* datasetId;
        int type;
    } kinds[] = {
        {&leea, "C1_CP_TRN_3DXPL_PSD__20010201.cef", "C1_CP_TRN_3DXPL_PSD", 0},
        {&heea, "C1_CP_TRN_3DXPH_PSD__20010201.cef", "C1_CP_TRN_3DXPH_PSD", 1},
        {&heea2, "second_heea.cef", "C1_CP_TRN_3DXH_PSD", 1},
        {&pitch, "C1_CP_TRN_PITCH_FULL_PSD__20010201.cef", "C1_CP_TRN_PITCH_FULL_PSD", 20},
        {&potential, "C1_CP_EFW_L3_P__20010201.cef", "C1_CP_EFW_L3_P", 100},
        {&potentialL2, "C1_CP_EFW_L2_P__20010201.cef", "C1_CP_EFW_L2_P", 101},
        {&fgmSpin, "C1_CP_FGM_SPIN__20010201.cef", "C1_CP_FGM_SPIN", 102},
        {&fgmFull, "C1_CP_FGM_FULL_ISR2__20010201.cef", "C1_CP_FGM_FULL_ISR2", 103},
        {&aux, "CL_SP_AUX__20010201.cef", "CL_SP_AUX", 104},
        {&aux2, "another_aux.cef", "CL_SP_AUX", 104},
    };
    for (const Kind& kind : kinds) {
        *kind.path = writeArchiveHeader(dir, QString::fromLatin1(kind.fileName),
                                        QString::fromLatin1(kind.datasetId));
        types[*kind.path] = kind.type;
    }
}

FileTypeFunction ArchiveFiles::typeTable() const {
    // The lambda holds its own copy of the map, so it keeps working after this ArchiveFiles is
    // destroyed; names must match a generated path exactly, and any other name gets -1.
    return [table = types](const char* name) {
        const auto found = table.find(QString::fromLocal8Bit(name));
        return found == table.end() ? -1 : found->second;
    };
}

bool archiveTypingWorks(const ArchiveFiles& files) {
    // Passes when the content-based check gives the generated HEEA file the same code, 1, that the
    // table gives it.
    return quickCheckFileType(files.heea.toLocal8Bit().constData()) == 1;
}

} // namespace toran::test
