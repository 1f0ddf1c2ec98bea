// toranmoments-batch: moments of a whole tree of archive files, on this machine or on Slurm.

#include "app/cli/tool_main.h"
#include "tools/batch/batch_command.h"

int main(int argc, char** argv) {
    return runToolMain(argc, argv, runBatchCommand);
}
