#include "common/secrets.h"

#include <sys/prctl.h>

#include <cstring>

namespace common {

void KeepMemoryPrivate() { ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

void Wipe(std::string& secret) {
    secret.resize(secret.capacity());  // the bytes of a longer value held before too
    ::explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace common
