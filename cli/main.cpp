// hbxcli: Hyperbale archives from the command line.
#include "cli/cli.h"
#include "common/secrets.h"

int main(int argc, char** argv) {
    common::KeepMemoryPrivate();  // a password may be given or typed
    return cli::RunCli(argc, argv);
}
