// toranmoments-inspect: lists what the program reads from an archive file.

#include "app/cli/tool_main.h"
#include "inspect_command.h"

int main(int argc, char** argv) {
    return runToolMain(argc, argv, runInspect);
}
