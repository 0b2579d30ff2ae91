#pragma once

#include <cmath>

namespace kelvra {

// A displacement in the plane (dx, dy).
struct Vector {
    double dx = 0;
    double dy = 0;

    friend bool operator==(const Vector&, const Vector&) = default;
};

// A point in the plane. Image points have their origin at the top left and y
// growing downwards; the global screen space has y growing upwards. The type
// itself does not care.
struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;

    friend Point operator+(Point p, Vector v) { return {p.x + v.dx, p.y + v.dy}; }
    friend Point operator-(Point p, Vector v) { return {p.x - v.dx, p.y - v.dy}; }
    friend Vector operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

inline Vector operator*(Vector v, double k) { return {v.dx * k, v.dy * k}; }
inline Vector operator*(double k, Vector v) { return v * k; }
inline Vector operator+(Vector a, Vector b) { return {a.dx + b.dx, a.dy + b.dy}; }
inline double dot(Vector a, Vector b) { return a.dx * b.dx + a.dy * b.dy; }
inline double length(Vector v) { return std::hypot(v.dx, v.dy); }

} // namespace kelvra
