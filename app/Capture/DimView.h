#pragma once

#include "app/Capture/HoleEdges.h"
#include "app/Capture/PicturePixels.h"
#include "app/Support/Transition.h"
#include "core/Capture/CornerRadii.h"
#include "core/Geometry/Rect.h"

#include <QPainterPath>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QImage;
class QPainter;
class QRegion;

namespace kelvra {

// The overlay's dimming with a hole: the frozen display darkened everywhere
// but over what a click would capture. Around the hole it shows one of two
// looks:
// - lifted (a hovered window): a soft drop shadow outside the hole, as if
//   the window floated above the dimmed screen, and a faint outline half a
//   point inside its edge;
// - flat (a dragged or text area): no shadow and a bright outline half a
//   point outside its edge, with a small dark shadow of its own.
// A new hole glides from the one on screen over 0.12 s when asked to.
//
// It fills the overlay view and is transparent for the mouse. A change
// repaints only the old and the new hole with their shadow's reach, never
// the whole display; its opacity is painted, so a fade costs no extra layer.
class DimView final : public QWidget {
    Q_OBJECT

public:
    struct HoleShape {
        Rect rect;
        CornerRadii radii;
        friend bool operator==(const HoleShape&, const HoleShape&) = default;
    };

    static constexpr double glideDuration = 0.12;

    explicit DimView(QWidget* parent = nullptr);

    // Shows a new hole (or none) with its corner radii (points) and look.
    // The same hole, radii and look as before change nothing, unless the
    // view was resized since. With `animated`, a hole that replaces a hole
    // glides there from where it is on screen now; appearing, disappearing
    // and every other change jump at once.
    void setHole(const std::optional<Rect>& hole, const CornerRadii& radii, bool lifted, bool animated);

    // The outline of a hole: the 1-point line centred half a point inside a
    // lifted hole or outside a flat one, its radii moved by as much. Empty
    // without a hole.
    static QPainterPath outlinePath(const std::optional<Rect>& hole, const CornerRadii& radii, bool lifted);

    const std::optional<Rect>& hole() const { return m_hole; }
    const CornerRadii& holeRadii() const { return m_radii; }
    bool isLifted() const { return m_lifted; }
    // The hole as drawn now: on its way while it glides.
    std::optional<HoleShape> shownHole() const;
    bool isGliding() const { return m_glide.isRunning(); }

    // The opacity the whole layer is painted with, reached over `duration`
    // seconds from the one shown now. alpha() is the target.
    void setAlpha(double alpha, double duration);
    double alpha() const { return m_alpha; }
    double shownAlpha() const;

    // How far the drawing reaches beyond the hole (the lifted shadow with
    // its offset, the flat outline with its shadow): what a change repaints
    // around it.
    static double reach();

    // What a change of the hole from one shape to another repaints: both
    // with their reach, but not deep inside both, where the window shows
    // before and after.
    QRegion changedRegion(const std::optional<HoleShape>& before, const std::optional<HoleShape>& after) const;

    // Lets the widget beneath that paints the display's picture paint the
    // plain dim too (everything outside the hole's box), in the same pass
    // as the picture, through paintPictureDimmed or paintPlainDim: a dimmed
    // pixel is then written once instead of copied and blended over. This
    // layer draws only the hole's box and what reaches out of it. The widget
    // beneath covers this layer with the same origin, and repaints under it
    // whenever it repaints (it is transparent).
    void setPlainDimBeneath(bool beneath);
    bool isPlainDimBeneath() const { return m_plainDimBeneath; }

    // Paints the picture (one pixel per device pixel at `scale`) into the
    // dirty `region` (points) of the widget beneath, with the plain dim as
    // shown now, and the lines over it where they go down (device pixels,
    // see PicturePixels::Line) when its pixels are written directly: true
    // then, false when the lines are left to the caller. The painter's state
    // is left as it was.
    bool paintPictureDimmed(QPainter& painter, const QImage& picture, double scale, const QRegion& region,
                            const std::vector<PicturePixels::Line>& lines = {}) const;
    // The plain dim alone over what the widget beneath has painted in
    // `region` (its points).
    void paintPlainDim(QPainter& painter, const QRegion& region) const;

    // Where this layer's own paint may put pixels (its points): the hole's
    // edge with the shadow's reach, and the plain dim unless the widget
    // beneath paints it. All of it while the hole glides (its shape then
    // changes from one moment to the next); nothing once faded out. Always
    // one rectangle less one inside it.
    struct Area {
        QRect within;
        QRect except;
    };
    Area paintedArea() const;

    // For tests: called when a glide starts, with the shape on screen it
    // starts from and the one it goes to.
    std::function<void(const HoleShape& from, const HoleShape& to)> onGlide;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void glideStep();
    void fadeStep();
    // Repaints what differs between the shape drawn last and the one now.
    void repaintChange();
    // Where the edge of a hole is drawn: its box with the reach, less the
    // inside where the window shows as it is.
    Area edgeArea(const HoleShape& shape) const;
    // The box of the hole shown now: the hole grown to whole points. Empty
    // without a hole.
    QRect shownBox() const;

    std::optional<Rect> m_hole;
    CornerRadii m_radii;
    bool m_lifted = false;
    // The paths exist for this size; a resized view rebuilds them on the
    // next setHole even when the hole is the same.
    std::optional<QSize> m_builtFor;

    HoleShape m_glideFrom;
    Transition m_glide;
    // The shape and look on screen after the last repaint request.
    std::optional<HoleShape> m_drawn;
    bool m_drawnLifted = false;

    bool m_plainDimBeneath = false;
    // The edge of the hole drawn last, kept while the hole stays.
    std::optional<HoleEdges> m_edges;
    HoleShape m_edgesShape;
    bool m_edgesLifted = false;

    double m_alpha = 1;
    double m_alphaFrom = 1;
    Transition m_fade;
};

} // namespace kelvra
