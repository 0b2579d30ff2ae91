#pragma once

#include "core/Color/RGBA8.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace kelvra {

// The preset backgrounds a backdrop can have: five diagonal gradients and two
// solid colours. The raw value is the stored form.
enum class BackdropFill { dusk, ocean, mint, sunset, graphite, paper, ink };

// In the order the editor offers them.
inline constexpr std::array<BackdropFill, 7> allBackdropFills{
    BackdropFill::dusk,     BackdropFill::ocean, BackdropFill::mint, BackdropFill::sunset,
    BackdropFill::graphite, BackdropFill::paper, BackdropFill::ink};

QString rawValue(BackdropFill fill);
// The name shown in the editor ("Dusk").
QString title(BackdropFill fill);
// Two colours (start, end) for a gradient, one for a solid fill; all opaque.
std::vector<RGBA8> colors(BackdropFill fill);
// The fill whose raw value matches exactly; none for any other string.
std::optional<BackdropFill> backdropFillFromRawValue(QStringView raw);

} // namespace kelvra
