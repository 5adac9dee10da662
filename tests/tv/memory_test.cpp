// The framework's heap: its limit, charges against it and the DOS budget, and validView.
#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "tests/tv/scene.h"

namespace tvtest {
namespace {

using namespace tv;

class HeapTest : public ::testing::Test {
protected:
    ~HeapTest() override {
        setHeapLimit(0);
        dos::SetMemoryBudget(dos::kDefaultMemoryBudget);
    }
};

TEST_F(HeapTest, ChargesCountAgainstTheLimitInParagraphs) {
    setHeapLimit(8192);
    EXPECT_EQ(heapLimitBytes(), 131072u);
    EXPECT_EQ(maxAvail(), 131072u);
    THeapCharge charge;
    ASSERT_TRUE(charge.resize(100000));
    EXPECT_EQ(maxAvail(), 31072u);
    EXPECT_FALSE(charge.resize(200000));  // refused: the charge stays as it was
    EXPECT_EQ(charge.size(), 100000u);
    ASSERT_TRUE(charge.resize(128000));
    EXPECT_TRUE(lowMemory());
    ASSERT_TRUE(charge.resize(0));
    EXPECT_FALSE(lowMemory());
}

TEST_F(HeapTest, TheDosBudgetBoundsTheHeapToo) {
    setHeapLimit(8192);
    dos::SetMemoryBudget(20000);
    EXPECT_LE(maxAvail(), 20000u);
    THeapCharge charge;
    EXPECT_FALSE(charge.resize(30000));
    {
        THeapCharge other;
        ASSERT_TRUE(other.resize(17000));
        EXPECT_TRUE(lowMemory());
    }
    EXPECT_FALSE(lowMemory());  // given back when the charge ended
}

TEST_F(HeapTest, ValidViewRefusesNewViewsWhileMemoryIsLow) {
    startScene("");
    SceneApp app;
    setHeapLimit(1);  // 16 bytes: always low
    EXPECT_EQ(app.insertWindow(std::make_unique<TWindow>(TRect(0, 0, 20, 10), "A", 0)), nullptr);
    setHeapLimit(0);
    EXPECT_NE(app.insertWindow(std::make_unique<TWindow>(TRect(0, 0, 20, 10), "B", 0)), nullptr);
}

}  // namespace
}  // namespace tvtest
