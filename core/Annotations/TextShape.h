#pragma once

#include "core/Annotations/AnnotationStyle.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Geometry/Size.h"

#include <QString>
#include <QUuid>

namespace kelvra {

// The payload of a text annotation. `size` is the box TextLayout::measure
// gave for `text` at `style.fontSize`; it is stored, never derived, so a
// caller that changes the text or the font size measures again.
struct TextShape {
    QUuid id;
    // The top-left corner of the text box.
    Point origin;
    // A line feed starts a new line.
    QString text;
    // Its fontSize is the size of the text.
    AnnotationStyle style;
    Size size;

    Rect rect() const { return Rect(origin, size); }

    // Texts compare as Unicode text: canonically equivalent spellings (a
    // precomposed "é" and "e" with a combining accent) are equal.
    friend bool operator==(const TextShape& a, const TextShape& b);
};

} // namespace kelvra
