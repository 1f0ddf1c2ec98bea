// toranmoments-synth: archive-shaped input files of a known plasma, for tests, benchmarks and
// the demo.
#include "tools/synth/synth_cli.h"

int main(int argc, char** argv) {
    return synth::synthMain(argc, argv);
}
