#pragma once

#include <QString>

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace kelvra {

// The text forms a sampled colour can be copied in. Raw values are what the
// settings keep: do not rename them. The first three are always offered; the
// others only once the user switches them on. The last three are code for
// the toolkits of this desktop: Qt C++, QML and GTK.
enum class ColorFormat {
    hex,
    rgb,
    hsl,
    hsb,
    qColor,
    qml,
    gdkRgba,
};

// Declaration order: menus and the overlay's cycling follow it.
inline constexpr std::array<ColorFormat, 7> allColorFormats = {
    ColorFormat::hex,    ColorFormat::rgb, ColorFormat::hsl,     ColorFormat::hsb,
    ColorFormat::qColor, ColorFormat::qml, ColorFormat::gdkRgba,
};

QString rawValue(ColorFormat format);
inline QString id(ColorFormat format) { return rawValue(format); }
QString title(ColorFormat format);
// The short label of the copy-format menu; every title is short enough.
QString shortTitle(ColorFormat format);
bool isOptional(ColorFormat format);

// Exactly the seven raw values, case included.
std::optional<ColorFormat> colorFormatFromRawValue(const QString& raw);
// A value read back from the settings. Earlier versions stored a few formats
// under other names; those still read as the format that replaced them.
std::optional<ColorFormat> colorFormatFromStored(const QString& stored);
// An optional format as the list of enabled ones holds it: a raw value, or
// the name of the format it replaced (the code formats of another
// platform's toolkits, each succeeded by the one in its place).
std::optional<ColorFormat> colorFormatFromStoredExtra(const QString& stored);

// The formats to offer: the three fixed ones, then each optional format the
// user enabled, always in declaration order.
std::vector<ColorFormat> enabledColorFormats(const std::set<ColorFormat>& extras);

} // namespace kelvra
