/*
 * Pairs each badge text with its font and colour; without a secondary string the second half of
 * the pair is empty.
 */
#include "app/Support/Badge.h"

#include "app/Support/OverlayText.h"

namespace kelvra::Badge {

std::pair<AttributedText, std::optional<AttributedText>> strings(const QString& primary,
                                                                 const std::optional<QString>& secondary, double scale)
{
    // The scale multiplies the point size of both texts: 0.5 gives 5.75.
    const double size = 11.5 * scale;
    AttributedText first{primary, OverlayText::font(size, QFont::Medium, false), QColor::fromRgbF(1, 1, 1, 0.95f)};
    if (!secondary)
        return {std::move(first), std::nullopt};
    return {std::move(first), AttributedText{*secondary, OverlayText::font(size, QFont::Normal, false),
                                             QColor::fromRgbF(1, 1, 1, 0.55f)}};
}

} // namespace kelvra::Badge
