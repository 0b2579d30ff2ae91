/*
 * Defines the resize handles as an enum with fixed integers and offers two lists to walk them: the
 * full set, or just those on a box outline. A stored integer returns to the enum through a range
 * check.
 */
#pragma once

#include "core/Geometry/Point.h"

#include <array>
#include <optional>

namespace kelvra {

// The handles by which boxes, lines and arrows are resized. Raw values are
// stored and compared: keep them as they are.
enum class HandleKind : int {
    topLeft = 0,
    top = 1,
    topRight = 2,
    right = 3,
    bottomRight = 4,
    bottom = 5,
    bottomLeft = 6,
    left = 7,
    start = 8,
    end = 9,
};

// Listed in raw-value order, so an entry's index equals its raw value.
inline constexpr std::array<HandleKind, 10> allHandleKinds = {
    HandleKind::topLeft, HandleKind::top,        HandleKind::topRight, HandleKind::right, HandleKind::bottomRight,
    HandleKind::bottom,  HandleKind::bottomLeft, HandleKind::left,     HandleKind::start, HandleKind::end,
};

inline constexpr std::array<HandleKind, 8> boxHandleKinds = {
    HandleKind::topLeft,     HandleKind::top,    HandleKind::topRight,   HandleKind::right,
    HandleKind::bottomRight, HandleKind::bottom, HandleKind::bottomLeft, HandleKind::left,
};

inline std::optional<HandleKind> handleKindFromRaw(int raw)
{
    // The bounds are the raw values of topLeft and end, with no gaps between them: 7 gives left,
    // 10 or -1 gives nullopt. A new kind must move the bound too.
    if (raw < 0 || raw > 9)
        return std::nullopt;
    return static_cast<HandleKind>(raw);
}

inline bool isCorner(HandleKind kind)
{
    return kind == HandleKind::topLeft || kind == HandleKind::topRight || kind == HandleKind::bottomRight ||
           kind == HandleKind::bottomLeft;
}

struct Handle {
    HandleKind kind = HandleKind::topLeft;
    Point position;

    friend bool operator==(const Handle&, const Handle&) = default;
};

} // namespace kelvra
