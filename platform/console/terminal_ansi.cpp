#include "platform/console/backend.h"
namespace console { std::unique_ptr<Backend> MakeTerminalBackend() { return nullptr; } }
