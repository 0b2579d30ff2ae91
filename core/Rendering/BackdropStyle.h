#pragma once

#include "core/Rendering/BackdropFill.h"

#include <QByteArray>

#include <optional>

namespace kelvra {

// The backdrop the editor can put around a finished image: a preset fill, a
// margin, rounded corners for the image and an optional drop shadow. It is
// also the stored value of the "editor.backdrop" setting.
struct BackdropStyle {
    BackdropFill fill = BackdropFill::dusk;
    // Margin around the image, in points of the image.
    double padding = 48;
    // Radius of the image's corners, in points.
    double cornerRadius = 10;
    // Whether the image casts a shadow onto the backdrop.
    bool shadow = true;

    // What the editing controls offer, in points. Neither the style nor the
    // renderer clamps a stored value to them.
    struct PointRange {
        double lowerBound;
        double upperBound;
    };
    static constexpr PointRange paddingRange{8, 160};
    static constexpr PointRange cornerRange{0, 32};
    // The shadow, in points: blur, downward offset, and black's opacity.
    static constexpr double shadowBlur = 28;
    static constexpr double shadowOffset = 12;
    static constexpr double shadowOpacity = 0.38;

    // Dusk, padding 48, corner radius 10, shadow on: what the settings use
    // when nothing readable is stored.
    static BackdropStyle defaultStyle() { return BackdropStyle{}; }

    // The stored form: a JSON object with "fill" (the raw value), "padding"
    // and "cornerRadius" (numbers) and "shadow" (a boolean).
    QByteArray toJsonData() const;
    // None unless all four keys are present with those types and the fill is
    // one of the seven raw values; other keys are ignored.
    static std::optional<BackdropStyle> fromJsonData(const QByteArray& data);

    friend bool operator==(const BackdropStyle&, const BackdropStyle&) = default;
};

} // namespace kelvra
