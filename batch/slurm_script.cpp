/*
 * Builds what a Slurm run needs as text: the MaxArraySize read from scontrol's configuration, a
 * split of the task count into arrays that fit that size, and one POSIX shell script per array. In
 * each script, an element adds its array index to the array's offset to get the plan entry it
 * runs.
 */
#include "batch/slurm_script.h"

#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>

namespace {

// Single quotes keep a path whole in the shell, whatever it holds.
QString shellQuoted(const QString& text) {
    // Each embedded quote closes the string, adds an escaped quote and reopens it: a'b becomes
    // 'a'\''b'.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

// Multiline mode lets ^ match at any line start, and the first matching line wins. A number too
// large for int makes toInt return 0, which reads as "not said".
int maxArraySizeOf(const QString& scontrolConfig) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*MaxArraySize\\s*=\\s*(\\d+)"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(scontrolConfig);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// For 2500 tasks and a maximum of 1001 this gives {0,1001}, {1001,1001} and {2002,498}. Zero tasks
// give no chunks, and a maximum of 0 or less is taken as 1.
std::vector<ArrayChunk> splitIntoArrays(int tasks, int maxArraySize) {
    std::vector<ArrayChunk> chunks;
    // Element indexes run from 0 to MaxArraySize - 1.
    const int size = std::max(1, maxArraySize);
    for (int offset = 0; offset < tasks; offset += size)
        chunks.push_back({offset, std::min(size, tasks - offset)});
    return chunks;
}

QString arrayScript(const QString& batchProgram, const QString& planPath, const QString& logFolder,
                    const ArrayChunk& chunk, const SlurmOptions& options) {
    QString text;
    QTextStream out(&text);
    out << "#!/bin/sh\n";
    out << "#SBATCH --job-name=toranmoments\n";
    out << "#SBATCH --array=0-" << chunk.count - 1;
    if (options.maxParallel > 0)
        out << '%' << options.maxParallel;
    out << '\n';
    out << "#SBATCH --ntasks=1\n";
    out << "#SBATCH --cpus-per-task=1\n";
    // %A is the array's job id and %a the element index, so each element gets its own log.
    out << "#SBATCH --output=" << logFolder << "/slurm-%A_%a.out\n";
    if (!options.partition.isEmpty())
        out << "#SBATCH --partition=" << options.partition << '\n';
    if (!options.timeLimit.isEmpty())
        out << "#SBATCH --time=" << options.timeLimit << '\n';
    out << "# Entries " << chunk.offset << " to " << chunk.offset + chunk.count - 1
        << " of the plan; each writes its log and result beside the outputs.\n";
    // exec replaces the shell with the batch program. The shell arithmetic maps each element to
    // its plan entry: offset 1001 and element 5 run entry 1006.
    out << "exec " << shellQuoted(batchProgram) << " task " << shellQuoted(planPath) << " $(("
        << chunk.offset << " + SLURM_ARRAY_TASK_ID))";
    if (!options.momentsProgram.isEmpty())
        out << " --program " << shellQuoted(options.momentsProgram);
    out << '\n';
    out.flush();
    return text;
}
