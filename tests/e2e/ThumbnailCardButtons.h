#pragma once

#include "app/Thumbnail/ThumbnailButton.h"
#include "app/Thumbnail/ThumbnailCard.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "app/Thumbnail/ThumbnailControls.h"
#include "app/Thumbnail/ThumbnailView.h"

#include <QPoint>
#include <QRect>

#include <cmath>

namespace kelvra::test {

// The buttons of a thumbnail card's control row, in their order.
enum class CardButton { copy, save, pin, close };

// The centre of a card's control button, the card at `card` on the screen:
// a row of equal buttons at its fitting width, centred, its bottom a few
// points above the card's. For a display of one pixel per point.
inline QPoint cardButtonAt(const QRect& card, CardButton which)
{
    const int index = int(which);
    const int button = ThumbnailButton::size.width();
    const int row = 4 * button + 2 * ThumbnailControls::horizontalPadding;
    const int left = card.x() + int(std::lround((card.width() - row) / 2.0));
    return QPoint(left + ThumbnailControls::horizontalPadding + index * button + button / 2,
                  card.y() + card.height() - ThumbnailView::controlsBottom - ThumbnailControls::height / 2);
}

} // namespace kelvra::test
