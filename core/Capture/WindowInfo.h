#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvra {

// One entry of the system's window list. Bounds are in window-list
// coordinates: points, origin at the top left of the primary screen, y down.
// Lists of windows run front to back; a window's identity is its id.
struct WindowInfo {
    std::int64_t id = 0;
    std::int32_t ownerPID = 0;
    QString ownerName;
    QString title;
    Rect bounds;
    std::int64_t layer = 0;
    double alpha = 1;

    // Reads the window list's dictionaries ("kCGWindowNumber",
    // "kCGWindowOwnerPID", "kCGWindowBounds" with "X", "Y", "Width" and
    // "Height", and the optional "kCGWindowOwnerName", "kCGWindowName",
    // "kCGWindowLayer" and "kCGWindowAlpha"). Entries with a missing or
    // out-of-range required value are left out; the rest keep their order.
    static std::vector<WindowInfo> parse(const QList<QVariantMap>& windowList);
    // The window as one of those dictionaries, every key present.
    QVariantMap dictionary() const;

    // The windows the overlay offers, in the input's front-to-back order:
    // layer within 0...maxLayer, not owned by excludingPID, visibly opaque
    // (alpha above 0.01), at least minSize on both sides and not owned by a
    // system process of ownerDenylist().
    static std::vector<WindowInfo> captureCandidates(const std::vector<WindowInfo>& windows, std::int32_t excludingPID,
                                                     double minSize, std::int64_t maxLayer);

    // The front-most window whose bounds contain the point (min edges in, max
    // edges out); none when no window does.
    static std::optional<WindowInfo> topmost(Point point, const std::vector<WindowInfo>& windows);

    // Owners whose windows are never offered: the desktop's own furniture.
    static const QSet<QString>& ownerDenylist();

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

} // namespace kelvra
