#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Size.h"

#include <limits>

class QRectF;

namespace kelvra {

// A rectangle with the plane rules the design is written against:
// - a rectangle may carry a negative size; every derived value (minX, width,
//   contains, union ...) works on its standardized form;
// - contains() is half-open: the min edges are inside, the max edges not;
// - the null rectangle (origin at +infinity) stands for "nowhere": it is what
//   an empty intersection gives, and union() ignores it; a rectangle of zero
//   size is not null and union() keeps it;
// - inset() standardizes first and gives the null rectangle when the inset
//   would leave a negative size.
// QRectF differs on each of these, so conversion happens only at the
// painter's edge (toQRectF / fromQRectF).
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin, Size size) : origin(origin), size(size) {}
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    static Rect null();
    static Rect fromQRectF(const QRectF& rect);
    QRectF toQRectF() const;

    bool isNull() const;
    // Null, or zero width or height.
    bool isEmpty() const;
    bool isFinite() const;

    Rect standardized() const;
    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const;
    double midY() const;
    double width() const;
    double height() const;
    Point center() const { return {midX(), midY()}; }

    bool contains(Point point) const;
    bool contains(const Rect& other) const;
    bool intersects(const Rect& other) const;
    Rect intersection(const Rect& other) const;
    Rect united(const Rect& other) const;
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;
    // The smallest rectangle of whole points that contains this one: the min
    // corner floored, the max corner ceiled. The null rectangle stays null.
    Rect integral() const;

    friend bool operator==(const Rect& a, const Rect& b);
};

} // namespace kelvra
