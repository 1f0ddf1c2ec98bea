#include "app/cli/entry.h"

#include <cstdio>

int qMain(int argc, char** argv) {
    std::fprintf(stderr, "ERROR: the command line is not built yet\n");
    return 1;
}
