#pragma once

#include "core/Text/AttributedText.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace kelvra {

// A key as the overlay's mode switch and key hints show it: the key's text
// in the system font of 11 points, medium, in the dark label colour, on a
// rounded plate of the tertiary fill, at least 20 × 20 points.
struct KeyCap {
    QString key;

    static constexpr double horizontalPadding = 5;
    static constexpr double minimumSide = 20;
    static constexpr double cornerRadius = 5;

    AttributedText text() const;
    QSizeF size() const;
    // Draws the cap with its top-left corner at `topLeft`.
    void paint(QPainter& painter, QPointF topLeft) const;
};

} // namespace kelvra
