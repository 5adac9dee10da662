// hbxcli: Hyperbale archives from the command line.
#include "cli/cli.h"

int main(int argc, char** argv) { return cli::RunCli(argc, argv); }
