/*
 * Makes a key cap's text from a cached overlay font and a fixed, slightly translucent white.
 */
#include "app/Support/KeyHints.h"

#include "app/Support/OverlayText.h"

namespace kelvra::KeyHints {

AttributedText cap(const QString& key, bool small)
{
    return AttributedText{key, OverlayText::font(small ? 10.5 : 11, QFont::Medium, false),
                          QColor::fromRgbF(1, 1, 1, 0.9f)};
}

} // namespace kelvra::KeyHints
