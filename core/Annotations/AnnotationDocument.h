#pragma once

#include "core/Annotations/Annotation.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"

#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace kelvra {

// Everything the editor adds to one capture. A plain value kept whole by the
// undo history: the annotation list is shared copy-on-write storage (as are
// the points of every stroke), so copying a document copies no annotation,
// and two copies that nobody changed compare equal without walking the list.
struct AnnotationDocument {
    // In drawing order: the last lies on top. Ids are meant to be unique;
    // look-ups take the first match.
    QList<Annotation> annotations;
    // In image points; absent means no crop.
    std::optional<Rect> crop;
    // The number the next counter annotation gets.
    std::int64_t nextCounter = 1;

    AnnotationDocument() = default;
    AnnotationDocument(QList<Annotation> annotations, std::int64_t nextCounter)
        : annotations(std::move(annotations)), nextCounter(nextCounter)
    {
    }
    AnnotationDocument(QList<Annotation> annotations, std::optional<Rect> crop, std::int64_t nextCounter)
        : annotations(std::move(annotations)), crop(crop), nextCounter(nextCounter)
    {
    }

    // The position of the first annotation with the id.
    std::optional<qsizetype> index(const QUuid& id) const;
    // A copy of the first annotation with the id.
    std::optional<Annotation> operator[](const QUuid& id) const;

    // Appends on top. A counter keeps its number and raises nextCounter past
    // it; add never renumbers.
    void add(const Annotation& annotation);
    // Overwrites the annotation with the same id in its place in the drawing
    // order; an unknown id changes nothing (it is not appended).
    void replace(const Annotation& annotation);
    // Removes the first annotation with the id; removing a counter renumbers
    // the counters. An unknown id changes nothing.
    void remove(const QUuid& id);
    // Numbers the counters 1, 2, 3 ... in drawing order and sets nextCounter
    // to one past the last.
    void renumberCounters();
    // A copy of the topmost annotation the point hits.
    std::optional<Annotation> hit(Point point, double tolerance) const;
    // Moves the first annotation with the id to the top; the others keep
    // their order and every counter its number.
    void bringToFront(const QUuid& id);

    friend bool operator==(const AnnotationDocument&, const AnnotationDocument&) = default;
};

} // namespace kelvra
