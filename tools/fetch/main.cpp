// toranmoments-fetch: fetches the inputs of toranmoments from the Cluster Science Archive.

#include "app/cli/tool_main.h"
#include "tools/fetch/fetch_run.h"

int main(int argc, char** argv) {
    return runToolMain(argc, argv, runFetch);
}
