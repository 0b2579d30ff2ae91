#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kelvra {

// Which lines a rays measurement shows, shared by the overlay's measure mode
// and the editor's measure tool. The raw values are the stored strings.
enum class MeasureAxis { both, horizontal, vertical };

inline constexpr std::array<MeasureAxis, 3> allMeasureAxes{MeasureAxis::both, MeasureAxis::horizontal,
                                                           MeasureAxis::vertical};

QString rawValue(MeasureAxis axis);
// No axis for any other string (the match is exact, letter case included).
std::optional<MeasureAxis> measureAxisFromRawValue(QStringView raw);

} // namespace kelvra
