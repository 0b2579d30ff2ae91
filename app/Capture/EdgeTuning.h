#pragma once

#include "core/Capture/PixelImage.h"
#include "core/Geometry/PixelRect.h"
#include "core/Geometry/Point.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace kelvra {

// How far the user has moved the edge-detection threshold away from the
// automatic one: for the edge rays under the pointer, or for the area that
// was snapped last. The tuning belongs to a place: it is forgotten once the
// pointer leaves it, when a new gesture starts and when the tool or mode
// changes. Shared by the overlay's measure mode and the editor's measure
// tool.
//
// The fields change only through the operations below, and every operation
// that writes a field emits changed() (reset() always does), so a view that
// shows the level redraws.
class EdgeTuning final : public QObject {
    Q_OBJECT

public:
    struct Rays {
        // Where the pointer was when the level was set, in the owner's
        // coordinates (image points in the editor, view points in the overlay).
        Point anchor;
        double threshold = 0;
        // Steps away from automatic; positive is looser. Never 0: level 0 is
        // stored as no rays.
        int level = 0;

        friend bool operator==(const Rays&, const Rays&) = default;
    };

    struct Area {
        // The pinned measurement the snap produced.
        QUuid id;
        // The rectangle dragged, before snapping.
        PixelRect drag;
        // The threshold automatic snapping chose for `drag`.
        double autoThreshold = 0;
        double threshold = 0;
        int level = 0;
        // The pointer when the area was snapped, or the snapped rectangle's
        // centre when there was none.
        Point anchor;

        friend bool operator==(const Area&, const Area&) = default;
    };

    explicit EdgeTuning(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<Rays>& rays() const { return m_rays; }
    const std::optional<Area>& area() const { return m_area; }

    // The area's level when there is an area, else the rays' level, else 0.
    int level() const;
    // "Auto" for 0, "+2" for 2, "−3" (with U+2212) for −3.
    static QString label(int level);

    // Back to automatic; notifies even when it already was.
    void reset();
    // Forgets the rays and, independently, the area whose anchor is farther
    // than `reach` from the point (a distance equal to the reach keeps them).
    void cursorMoved(Point point, double reach);
    // The rays' threshold; none means the automatic one.
    std::optional<double> rayThreshold() const;
    // One level looser or finer for the rays, with the threshold the caller
    // found for it; level 0 removes the rays.
    void stepRays(double threshold, Point anchor, bool looser);
    // A snapped area was pinned: the rays go, the area is tracked at level 0.
    void trackArea(const QUuid& id, const PixelRect& drag, double autoThreshold, Point anchor);
    // Re-snaps the tracked area one level looser or finer and gives the new
    // rectangle; none (and no change) when there is no area or no step
    // changes the result.
    std::optional<PixelRect> stepArea(const PixelImage& image, bool looser);

signals:
    void changed();

private:
    std::optional<Rays> m_rays;
    std::optional<Area> m_area;
};

} // namespace kelvra
