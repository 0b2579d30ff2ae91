#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kelvra {

// How a mosaic obscures its area. The mosaic cache keys on it.
enum class MosaicMode { pixelate, blur };

inline constexpr std::array<MosaicMode, 2> allMosaicModes{MosaicMode::pixelate, MosaicMode::blur};

QString rawValue(MosaicMode mode);
// No mode for any other string (the match is exact, letter case included).
std::optional<MosaicMode> mosaicModeFromRawValue(QStringView raw);

} // namespace kelvra
