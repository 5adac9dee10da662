// The password's keeping: a process that holds one is not dumpable, and a wiped value leaves
// no character of it in the memory it held.
#include "common/secrets.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace common {
namespace {

TEST(Secrets, TheProcessIsNoLongerDumpable) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int before = prctl(PR_GET_DUMPABLE);
        KeepMemoryPrivate();
        _exit(before == 1 && prctl(PR_GET_DUMPABLE) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Secrets, AWipedValueLeavesNothingBehind) {
    for (const std::string value :
         {"kurz", "ein langes Passwort, das nicht im String selbst liegt"}) {
        std::string secret = value + value;
        secret.resize(value.size());  // the longer value before it is still in the buffer
        const char* held = secret.data();
        const std::size_t capacity = secret.capacity();
        Wipe(secret);
        EXPECT_TRUE(secret.empty());
        ASSERT_EQ(secret.data(), held) << "the buffer is still the string's";
        EXPECT_EQ(std::string(held, capacity), std::string(capacity, '\0')) << value;
    }
}

}  // namespace
}  // namespace common
