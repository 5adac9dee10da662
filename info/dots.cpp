// F1: 76 dots turning in space, drawn pixel by pixel in mode 13h.
#include <cmath>
#include <cstdint>

#include "info/info.h"
#include "info/retrace.h"
#include "info/tables.h"

namespace info {
namespace {

constexpr int kDotCount = 76;
constexpr double kEyeDistance = 150;

// Position in the dots' own space before turning. x and y stay as drawn at the start; z moves on
// with each frame.
struct Dot {
    std::int16_t x, y, z;
};

// The runtime library's linear congruential generator.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    // Uniform in 0 .. range - 1.
    int Next(int range) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        state_ = state_ * 134775813u + 1u;
        // Scales the state by its high bits instead of a remainder: state 0x80000000 with range
        // 250 gives 125. The range must be positive.
        return static_cast<int>((std::uint64_t{state_} * static_cast<std::uint32_t>(range)) >> 32);
    }

private:
    std::uint32_t state_;
};

// The sums are computed as int, so kOffScreen + 160 does not overflow and fails the test as
// intended.
bool OnScreen(std::int16_t sx, std::int16_t sy) {
    return sx + 160 >= 0 && sx + 160 < 320 && sy + 100 >= 0 && sy + 100 < 200;
}

// Call only after OnScreen: the offset is cut to 16 bits and would wrap onto another pixel.
// Position (0, 0) gives 100 * 320 + 160 = 32160.
void Plot(vga::Machine& machine, std::int16_t sx, std::int16_t sy, std::uint8_t colour) {
    machine.WriteMemory(vga::kGraphicsSegment,
                        static_cast<std::uint16_t>((sy + 100) * 320 + sx + 160), colour);
}

}  // namespace

ScreenPoint ProjectDot(double x2, double y3, double d) {
    // Negative for dots in front of the eye. With x2 = 30, d = 0 gives sx = 30, and d = 75, half
    // as far from the eye, gives 60.
    const double denominator = d - kEyeDistance;
    if (denominator == 0) return {kOffScreen, kOffScreen};
    const double sx = std::round(-kEyeDistance * x2 / denominator);
    const double sy = std::round(-kEyeDistance * y3 / denominator);
    // Checked before the casts, which are undefined outside 16 bits. The negated form also catches
    // a NaN.
    if (!(std::fabs(sx) < kOffScreen && std::fabs(sy) < kOffScreen))
        return {kOffScreen, kOffScreen};
    return {static_cast<std::int16_t>(sx), static_cast<std::int16_t>(sy)};
}

void DotsDemo(Viewer& viewer) {
    vga::Machine& machine = viewer.vga;
    RestoreCursor(viewer);
    SetPaletteLevel(viewer, 63);
    machine.SetVideoMode(vga::kGraphicsMode);

    Random random(static_cast<std::uint32_t>(machine.clockMicros()));
    Dot dots[kDotCount];
    for (Dot& dot : dots) {
        dot.x = static_cast<std::int16_t>(random.Next(250) - 125);
        dot.y = static_cast<std::int16_t>(random.Next(250) - 125);
        dot.z = static_cast<std::int16_t>(random.Next(250) - 125);
    }
    std::int16_t sx[kDotCount], sy[kDotCount];
    // Nothing has been drawn yet, so the first pass must find no dot to erase.
    for (int i = 0; i < kDotCount; ++i) sx[i] = sy[i] = kOffScreen;
    std::uint8_t a1 = 0, a2 = 0, a3 = 0;

    for (;;) {
        WaitUntilRetrace(machine);
        WaitWhileRetrace(machine);
        for (int i = 0; i < kDotCount; ++i) {
            // Erases at the position of the last frame, which is overwritten below.
            if (OnScreen(sx[i], sy[i])) Plot(machine, sx[i], sy[i], 0);
            const double x = dots[i].x, y = dots[i].y, z = dots[i].z;
            // The turns build on each other: a2 mixes x and z, a3 mixes x1 and y, a1 mixes z1 and
            // y2. Their order matters; x2 and y3 go to the screen, d is the depth.
            const double x1 = C(a2) * x - S(a2) * z;
            const double z1 = S(a2) * x + C(a2) * z;
            const double x2 = C(a3) * x1 + S(a3) * y;
            const double y2 = C(a3) * y - S(a3) * x1;
            const double d = C(a1) * z1 - S(a1) * y2;
            const double y3 = S(a1) * z1 + C(a1) * y2;
            const ScreenPoint point = ProjectDot(x2, y3, d);
            sx[i] = point.sx;
            sy[i] = point.sy;
            if (OnScreen(sx[i], sy[i])) {
                // The grey ramp of the standard palette: nearer dots are brighter.
                const double shade = 31 + std::round(d / 7);
                Plot(machine, sx[i], sy[i],
                     static_cast<std::uint8_t>(shade > 31   ? 31
                                               : shade < 16 ? 16
                                                            : shade));
            }
            // Moves along the untransformed z axis: 120 becomes 125, while 121 would pass the edge
            // and restarts at -125.
            dots[i].z = static_cast<std::int16_t>(dots[i].z + 5 > 125 ? -125 : dots[i].z + 5);
        }
        ++a1;
        ++a2;
        // The angles are single bytes and wrap by themselves; here 0 becomes 254.
        a3 = static_cast<std::uint8_t>(a3 - 2);
        if (machine.KeyCodeWaiting()) {
            // Takes the key out of the buffer, or the page would act on it.
            machine.ReadKeyCode();
            break;
        }
    }
    machine.SetVideoMode(vga::kTextMode);
}

}  // namespace info
