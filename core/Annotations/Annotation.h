#pragma once

#include "core/Annotations/AnnotationStyle.h"
#include "core/Annotations/CounterShape.h"
#include "core/Annotations/LineShape.h"
#include "core/Annotations/MosaicShape.h"
#include "core/Annotations/StrokeOutlineCache.h"
#include "core/Annotations/PathShape.h"
#include "core/Annotations/RectShape.h"
#include "core/Annotations/TextShape.h"
#include "core/Geometry/Handle.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Measurement/PinnedMeasurement.h"

#include <QUuid>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kelvra {

// One annotation on a capture: a closed set of ten kinds, each with its shape.
// A plain value: copies never influence each other. The shape lives in
// shared immutable storage, so copying an annotation (as every undo snapshot
// copies a document's list) copies no shape, and every change makes a new
// annotation; a stroke made from another shares its points until one of them
// changes them. Beside the shape the storage keeps the outline the renderer
// stroked it into, so it too is made once per value, not once per redraw.
class Annotation {
public:
    // In this order; geometry and rendering tables follow it.
    enum class Kind { rect, ellipse, line, arrow, pen, highlighter, text, counter, mosaic, measure };

    static Annotation rect(RectShape shape) { return make<Kind::rect>(std::move(shape)); }
    static Annotation ellipse(RectShape shape) { return make<Kind::ellipse>(std::move(shape)); }
    static Annotation line(LineShape shape) { return make<Kind::line>(std::move(shape)); }
    static Annotation arrow(LineShape shape) { return make<Kind::arrow>(std::move(shape)); }
    static Annotation pen(PathShape shape) { return make<Kind::pen>(std::move(shape)); }
    static Annotation highlighter(PathShape shape) { return make<Kind::highlighter>(std::move(shape)); }
    static Annotation text(TextShape shape) { return make<Kind::text>(std::move(shape)); }
    static Annotation counter(CounterShape shape) { return make<Kind::counter>(std::move(shape)); }
    static Annotation mosaic(MosaicShape shape) { return make<Kind::mosaic>(std::move(shape)); }
    static Annotation measure(PinnedMeasurement measurement) { return make<Kind::measure>(std::move(measurement)); }

    // Copies share the payload. There is deliberately no move: a moved-from
    // annotation would hold no payload, so moving copies.
    Annotation(const Annotation&) = default;
    Annotation& operator=(const Annotation&) = default;

    Kind kind() const { return Kind(m_stored->payload.index()); }

    // The payload when the annotation is of a kind that carries it, else null.
    const RectShape* rectShape() const; // rect and ellipse
    const LineShape* lineShape() const; // line and arrow
    const PathShape* pathShape() const; // pen and highlighter
    const TextShape* textShape() const;
    const CounterShape* counterShape() const;
    const MosaicShape* mosaicShape() const;
    const PinnedMeasurement* measurement() const;

    // The payload's id (the measurement's for a measure): the identity of the
    // annotation in selections and document look-ups.
    QUuid id() const;
    // Absent for mosaics and measures, which have no style.
    std::optional<AnnotationStyle> style() const;
    // The same kind with the given style and every other field unchanged; a
    // text keeps its measured size, so a caller changing the font size
    // measures again. Mosaics and measures come back unchanged.
    Annotation withStyle(const AnnotationStyle& style) const;

    // Geometry for selecting, moving and resizing (AnnotationGeometry.cpp).
    // All in image points; a tolerance is a distance in image points. None
    // changes the annotation: moved and resized return a new value with the
    // same id.

    // The extent grown by a margin that depends on the kind.
    Rect bounds() const;
    // Whether a click at the point grabs the annotation. Every limit is
    // inclusive.
    bool hitTest(Point point, double tolerance) const;
    // The box the selection chrome outlines; absent for lines and arrows,
    // whose chrome is their two end handles.
    std::optional<Rect> selectionFrame() const;
    std::vector<Handle> handles() const;
    // The first of handles() within the tolerance of the point.
    std::optional<HandleKind> handle(Point at, double tolerance) const;
    // Measurements do not move. A non-finite offset changes nothing.
    Annotation moved(Vector by) const;
    // The annotation with one handle dragged to a point. Boxes flip rather
    // than turn negative, strokes scale into the new box, texts and counters
    // change their font size within AnnotationStyle::fontSizeRange. A
    // non-finite point, or a handle the kind does not have, changes nothing.
    Annotation resized(HandleKind handle, Point to) const;

    // What the renderer keeps of this annotation between redraws.
    const StrokeOutlineCache& strokeOutlineCache() const { return m_stored->outline; }

    bool isMosaic() const { return kind() == Kind::mosaic; }
    bool isCounter() const { return kind() == Kind::counter; }

    // The same kind with equal payloads; copies of one annotation compare
    // equal without comparing their shapes.
    friend bool operator==(const Annotation& a, const Annotation& b)
    {
        return a.m_stored == b.m_stored || a.m_stored->payload == b.m_stored->payload;
    }

private:
    // Indexed by Kind: rect and ellipse (and line and arrow, pen and
    // highlighter) share a payload type and differ only in the index.
    using Payload = std::variant<RectShape, RectShape, LineShape, LineShape, PathShape, PathShape, TextShape,
                                 CounterShape, MosaicShape, PinnedMeasurement>;

    // The payload and, beside it, what is derived from it for drawing.
    struct Stored {
        explicit Stored(Payload payload) : payload(std::move(payload)) {}
        const Payload payload;
        StrokeOutlineCache outline;
    };

    explicit Annotation(Payload payload) : m_stored(std::make_shared<const Stored>(std::move(payload))) {}

    // A copy of this annotation's payload, changed by `change` (a visitor
    // over the payload types), as a new annotation.
    template <typename Change>
    Annotation changed(Change&& change) const
    {
        Payload payload = m_stored->payload;
        std::visit(std::forward<Change>(change), payload);
        return Annotation(std::move(payload));
    }

    template <Kind kind, typename Shape>
    static Annotation make(Shape shape)
    {
        return Annotation(Payload(std::in_place_index<static_cast<std::size_t>(kind)>, std::move(shape)));
    }

    // Never null.
    std::shared_ptr<const Stored> m_stored;
};

} // namespace kelvra
