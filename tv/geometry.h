// Points and rectangles of the text screen, in character cells.
//
// A rectangle is half-open: a (top-left) is inside, b (bottom-right) is the first column and
// row outside, so (0,0)-(80,25) is the whole screen and its width is b.x - a.x.
#pragma once

namespace tv {

struct TPoint {
    int x = 0;
    int y = 0;

    friend constexpr TPoint operator+(TPoint p, TPoint q) { return {p.x + q.x, p.y + q.y}; }
    friend constexpr TPoint operator-(TPoint p, TPoint q) { return {p.x - q.x, p.y - q.y}; }
    friend constexpr bool operator==(TPoint, TPoint) = default;
};

struct TRect {
    TPoint a;
    TPoint b;

    constexpr TRect() = default;
    constexpr TRect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
    constexpr TRect(TPoint p, TPoint q) : a(p), b(q) {}

    constexpr int width() const { return b.x - a.x; }
    constexpr int height() const { return b.y - a.y; }
    constexpr bool empty() const { return a.x >= b.x || a.y >= b.y; }
    constexpr bool contains(TPoint p) const {
        return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y;
    }

    // Moves both corners by (dx, dy).
    constexpr TRect& move(int dx, int dy) {
        a.x += dx;
        a.y += dy;
        b.x += dx;
        b.y += dy;
        return *this;
    }
    // Moves the top-left corner by (-dx, -dy) and the bottom-right by (dx, dy).
    constexpr TRect& grow(int dx, int dy) {
        a.x -= dx;
        a.y -= dy;
        b.x += dx;
        b.y += dy;
        return *this;
    }
    // Shrinks to the overlap with r (an empty rectangle when they do not overlap).
    constexpr TRect& intersect(const TRect& r) {
        a.x = a.x > r.a.x ? a.x : r.a.x;
        a.y = a.y > r.a.y ? a.y : r.a.y;
        b.x = b.x < r.b.x ? b.x : r.b.x;
        b.y = b.y < r.b.y ? b.y : r.b.y;
        return *this;
    }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace tv
