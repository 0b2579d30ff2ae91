#pragma once

#include "core/Annotations/TextShape.h"
#include "core/Color/SampledColor.h"
#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/Point.h"

#include <QColor>
#include <QString>

namespace kelvra {

// What tools ask of the canvas that only the canvas can do. The canvas owns
// its tools, so a tool's pointer to its host never outlives the host.
class CanvasHost {
public:
    // Opens the in-place text editor; `isNew`: the shape is not in the
    // document yet.
    virtual void beginTextEditing(const TextShape& shape, bool isNew) = 0;
    // Shows the colour loupe at an image point.
    virtual void showLoupe(Point at, PixelPoint pixel, const QString& label, const QColor& swatch) = 0;
    virtual void hideLoupe() = 0;
    // The menu of a colour in every enabled format, at an image point.
    virtual void showColorFormatMenu(const SampledColor& color, Point at) = 0;

protected:
    ~CanvasHost() = default;
};

} // namespace kelvra
