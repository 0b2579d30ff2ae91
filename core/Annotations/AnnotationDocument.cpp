/*
 * Edits the ordered annotation list and keeps counter numbering in step with it. Look-ups,
 * replacement, removal and reordering find their target through index, a linear search from the
 * bottom, whereas hit searches from the top. add only ever raises nextCounter; renumberCounters,
 * which remove calls after deleting a counter, sets it afresh and may lower it.
 */
#include "core/Annotations/AnnotationDocument.h"

#include "core/Geometry/Rounding.h"

#include <algorithm>
#include <utility>

namespace kelvra {

std::optional<qsizetype> AnnotationDocument::index(const QUuid& id) const
{
    const auto found = std::find_if(annotations.cbegin(), annotations.cend(),
                                    [&id](const Annotation& annotation) { return annotation.id() == id; });
    if (found == annotations.cend())
        return std::nullopt;
    return found - annotations.cbegin();
}

std::optional<Annotation> AnnotationDocument::operator[](const QUuid& id) const
{
    if (const auto position = index(id))
        return annotations.at(*position);
    return std::nullopt;
}

void AnnotationDocument::add(const Annotation& annotation)
{
    annotations.append(annotation);
    // With nextCounter at 5, adding counter 2 leaves it at 5 and adding counter 7 makes it 8.
    if (const CounterShape* counter = annotation.counterShape())
        nextCounter = std::max(nextCounter, saturatingAdd(counter->number, 1));
}

void AnnotationDocument::replace(const Annotation& annotation)
{
    // The non-const access that detaches a shared list happens only after a match, so an unknown
    // id costs no copy.
    if (const auto position = index(annotation.id()))
        annotations[*position] = annotation;
}

void AnnotationDocument::remove(const QUuid& id)
{
    const auto position = index(id);
    if (!position)
        return;
    // Read before the removal, after which the position belongs to the next annotation or to none.
    const bool wasCounter = annotations.at(*position).isCounter();
    annotations.removeAt(*position);
    if (wasCounter)
        renumberCounters();
}

void AnnotationDocument::renumberCounters()
{
    // Counters 1, 3 and 4 become 1, 2 and 3, and nextCounter becomes 4; without counters it
    // becomes 1.
    std::int64_t count = 0;
    for (qsizetype i = 0; i < annotations.size(); ++i) {
        const CounterShape* counter = annotations.at(i).counterShape();
        if (!counter)
            continue;
        ++count;
        // Writing only what changes keeps the list shared with earlier
        // snapshots when the numbers already follow the drawing order.
        if (counter->number != count) {
            // The stored payload is immutable, so the number changes in a copy that keeps the id,
            // center and style.
            CounterShape renumbered = *counter;
            renumbered.number = count;
            annotations[i] = Annotation::counter(std::move(renumbered));
        }
    }
    nextCounter = count + 1;
}

std::optional<Annotation> AnnotationDocument::hit(Point point, double tolerance) const
{
    // From the top down: the annotation drawn last wins.
    for (auto it = annotations.crbegin(); it != annotations.crend(); ++it) {
        if (it->hitTest(point, tolerance))
            return *it;
    }
    return std::nullopt;
}

void AnnotationDocument::bringToFront(const QUuid& id)
{
    if (const auto position = index(id))
        annotations.move(*position, annotations.size() - 1);
}

} // namespace kelvra
