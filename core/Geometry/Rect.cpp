/*
 * Implements the rectangle arithmetic on doubles. Operations that move or combine rectangles
 * settle the null case first and then work on the standardized form, whose origin is the min
 * corner. Null is recognised by its infinite origin, so it has to be caught before arithmetic
 * could mix infinities into NaN. Containment and overlap tests between rectangles are built on
 * united(), intersection() and the equality operator.
 */
#include "core/Geometry/Rect.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {
constexpr double infinity = std::numeric_limits<double>::infinity();
}

Rect Rect::null() { return Rect(infinity, infinity, 0, 0); }

Rect Rect::fromQRectF(const QRectF& rect) { return Rect(rect.x(), rect.y(), rect.width(), rect.height()); }

QRectF Rect::toQRectF() const
{
    // Null does not survive a round trip: it leaves as a zero rectangle at 0, 0, which
    // fromQRectF() reads as an ordinary empty one.
    if (isNull())
        return QRectF();
    const Rect s = standardized();
    return QRectF(s.origin.x, s.origin.y, s.size.width, s.size.height);
}

// One infinite coordinate of either sign is enough; a NaN origin is not null.
bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

bool Rect::isFinite() const { return origin.isFinite() && size.isFinite(); }

Rect Rect::standardized() const
{
    if (isNull())
        return null();
    Rect result = *this;
    // The same span named from its min edge: x 10 with width -4 becomes x 6 with width 4.
    if (result.size.width < 0) {
        result.origin.x += result.size.width;
        result.size.width = -result.size.width;
    }
    if (result.size.height < 0) {
        result.origin.y += result.size.height;
        result.size.height = -result.size.height;
    }
    return result;
}

double Rect::minX() const { return standardized().origin.x; }
double Rect::minY() const { return standardized().origin.y; }
double Rect::maxX() const
{
    const Rect s = standardized();
    return s.origin.x + s.size.width;
}
double Rect::maxY() const
{
    const Rect s = standardized();
    return s.origin.y + s.size.height;
}
double Rect::midX() const
{
    const Rect s = standardized();
    return s.origin.x + s.size.width / 2;
}
double Rect::midY() const
{
    const Rect s = standardized();
    return s.origin.y + s.size.height / 2;
}
double Rect::width() const { return std::abs(size.width); }
double Rect::height() const { return std::abs(size.height); }

bool Rect::contains(Point point) const
{
    if (isNull())
        return false;
    const Rect s = standardized();
    // With zero width or height no point can pass both tests of that axis, so an empty rectangle
    // contains no point.
    return point.x >= s.minX() && point.x < s.maxX() && point.y >= s.minY() && point.y < s.maxY();
}

bool Rect::contains(const Rect& other) const
{
    if (isNull() || other.isNull())
        return false;
    // The other rectangle lies inside when the union adds nothing. Shared max edges are allowed
    // here, unlike for a point, so a rectangle can contain itself.
    return united(other) == standardized();
}

// Touching counts: spans 0 to 4 and 4 to 8 meet in a zero-size rectangle, which is not null.
bool Rect::intersects(const Rect& other) const { return !intersection(other).isNull(); }

Rect Rect::intersection(const Rect& other) const
{
    if (isNull() || other.isNull())
        return null();
    const Rect a = standardized();
    const Rect b = other.standardized();
    // Closed spans: rectangles that only touch meet in a zero-size rectangle.
    const double left = std::max(a.minX(), b.minX());
    const double right = std::min(a.maxX(), b.maxX());
    const double top = std::max(a.minY(), b.minY());
    const double bottom = std::min(a.maxY(), b.maxY());
    if (left > right || top > bottom)
        return null();
    return Rect(left, top, right - left, bottom - top);
}

Rect Rect::united(const Rect& other) const
{
    // A null operand is left out because its infinite origin would spoil the min and max; two
    // nulls give null.
    if (isNull())
        return other.standardized();
    if (other.isNull())
        return standardized();
    const double left = std::min(minX(), other.minX());
    const double top = std::min(minY(), other.minY());
    const double right = std::max(maxX(), other.maxX());
    const double bottom = std::max(maxY(), other.maxY());
    return Rect(left, top, right - left, bottom - top);
}

Rect Rect::insetBy(double dx, double dy) const
{
    if (isNull())
        return null();
    Rect s = standardized();
    s.origin.x += dx;
    s.origin.y += dy;
    s.size.width -= 2 * dx;
    s.size.height -= 2 * dy;
    // Exactly zero is kept: width 10 inset by 5 leaves an empty rectangle, inset by 6 gives null.
    if (s.size.width < 0 || s.size.height < 0)
        return null();
    return s;
}

Rect Rect::integral() const
{
    if (isNull())
        return null();
    const double x = std::floor(minX());
    const double y = std::floor(minY());
    // The size comes from the rounded corners: 1.5 to 3.2 gives x 1 and width 4 - 1 = 3.
    return Rect(x, y, std::ceil(maxX()) - x, std::ceil(maxY()) - y);
}

Rect Rect::offsetBy(double dx, double dy) const
{
    if (isNull())
        return null();
    Rect s = standardized();
    s.origin.x += dx;
    s.origin.y += dy;
    return s;
}

bool operator==(const Rect& a, const Rect& b)
{
    // Two nulls are equal whatever sizes they carry.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const Rect sa = a.standardized();
    const Rect sb = b.standardized();
    return sa.origin == sb.origin && sa.size == sb.size;
}

} // namespace kelvra
