// hbxengine: carries out the one request the shell left in the work directory.
#include "engine/startup.h"
#include "platform/dos/dos.h"

int main(int argc, char** argv) {
    dos::SetArguments(argc, argv);
    return engine::RunEngine();
}
