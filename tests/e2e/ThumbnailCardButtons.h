#pragma once

#include "app/Thumbnail/ThumbnailButton.h"
#include "app/Thumbnail/ThumbnailCard.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "app/Thumbnail/ThumbnailControls.h"
#include "app/Thumbnail/ThumbnailView.h"
#include "tests/e2e/EndToEndSupport.h"

#include <QPoint>
#include <QRect>

#include <cmath>

namespace kelvra::test {

// The buttons of a thumbnail card's control row, in their order.
enum class CardButton { copy, save, pin, close };

// The centre of a card's control button, the card at `card` on the screen:
// the row where the card's view places it, its buttons in as many columns
// as the card's width takes. For a display of one pixel per point.
inline QPoint cardButtonAt(const QRect& card, CardButton which)
{
    const QRect row = ThumbnailView::controlsRect(card.size());
    const int columns = ThumbnailControls::columnsFor(card.width() - 2 * ThumbnailView::controlsBottom);
    return card.topLeft() + row.topLeft() + ThumbnailControls::buttonRect(int(which), columns).center();
}

// The pointer onto a thumbnail card (its frame on the screen) from
// elsewhere, then left in its middle; true once the card has taken its keys.
// It takes them as the pointer comes in, before it draws anything for that:
// the copy button lit under the pointer shows that it has. (A card that
// shows its controls already shows no other change.)
inline bool hoverCard(QRect card)
{
    if (!xdotool({"mousemove", "20", "20"}))
        return false;
    const QImage resting = stillPicture(card);
    const QPoint button = cardButtonAt(card, CardButton::copy);
    return xdotool({"mousemove", QString::number(button.x()), QString::number(button.y())}) &&
           waitUntil([&] { return differingPixels(screenPixels().copy(card), resting) > 0; }) &&
           xdotool({"mousemove", QString::number(card.center().x()), QString::number(card.center().y())});
}

} // namespace kelvra::test
