/*
 * Measures, places, fades and paints the tooltip. Showing stores the text, works out the body's
 * width and origin, and sets a window frame larger than the body by a margin that leaves room for
 * the shadow. Painting happens later through the view's callback, from the stored text. The
 * measuring and painting code repeat the same horizontal layout, so a change to one needs the same
 * change in the other.
 */
#include "app/Support/TooltipWindow.h"

#include "app/Support/DrawView.h"
#include "app/Support/KeyHints.h"
#include "app/Support/OverlayText.h"
#include "app/Support/Scheduler.h"
#include "app/Support/ShadowCache.h"
#include "app/Support/Theme.h"
#include "app/Support/WindowFade.h"
#include "core/Geometry/Rounding.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Window/WindowKind.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

QPainterPath roundedBody(const QRectF& body, double inset = 0)
{
    QPainterPath path;
    path.addRoundedRect(body.adjusted(inset, inset, -inset, -inset), TooltipWindow::bodyRadius,
                        TooltipWindow::bodyRadius);
    return path;
}

} // namespace

TooltipWindow::TooltipWindow() : m_view(new DrawView(this))
{
    applyWindowKind(*this, WindowKind::tooltip);
    setObjectName(QStringLiteral("TooltipWindow"));
    resize(int(2 * margin), int(bodyHeight + 2 * margin));
}

AttributedText TooltipWindow::titleString(const QString& title)
{
    return AttributedText{title, OverlayText::font(11.5, QFont::Medium, false), QColor::fromRgbF(1, 1, 1, 0.92f)};
}

// With caps, the right end uses afterCaps in place of titleInset. Three caps add three padded
// widths and two gaps.
double TooltipWindow::bodyWidth(const QString& title, const QStringList& keys)
{
    const double titleWidth = std::ceil(titleString(title).width());
    if (keys.isEmpty())
        return titleWidth + 2 * titleInset;
    double width = titleWidth + titleInset + titleToCaps;
    for (const QString& key : keys)
        width += std::ceil(KeyHints::cap(key, true).width()) + 2 * capPadding;
    return width + capGap * double(keys.size() - 1) + afterCaps;
}

// Works with y pointing up, so below means a smaller y. If both sides lack room, the second test
// has the last word and the body goes below.
Point TooltipWindow::bodyOrigin(double width, const Rect& anchor, TooltipEdge edge, const std::optional<Rect>& bounds)
{
    const Rect limits = bounds.value_or(anchor);
    double y = edge == TooltipEdge::below ? anchor.minY() - anchorGap - bodyHeight : anchor.maxY() + anchorGap;
    if (y < limits.minY())
        y = anchor.maxY() + anchorGap;
    if (y + bodyHeight > limits.maxY())
        y = anchor.minY() - anchorGap - bodyHeight;
    const double centred = anchor.midX() - width / 2;
    // Centred on the anchor, then kept within the limits: with limits 0 to 1000, width 200 and an
    // anchor centred at 950, 850 becomes 800. A body wider than the limits starts at their left
    // edge.
    const double x = std::min(std::max(limits.minX(), limits.maxX() - width), std::max(centred, limits.minX()));
    return {x, y};
}

void TooltipWindow::show(const QString& title, const QStringList& keys, const Rect& anchor, TooltipEdge edge,
                         const std::optional<Screen>& screen)
{
    m_title = title;
    m_keys = keys;
    const double width = bodyWidth(title, keys);
    std::optional<Screen> place = screen;
    if (!place || !place->qtScreen)
        place = Screen::main();
    std::optional<Rect> bounds;
    if (place)
        bounds = place->visibleFrame.insetBy(screenInset, screenInset);
    const Point body = bodyOrigin(width, anchor, edge, bounds);

    m_view->onDraw = [this](QPainter& painter, const QRectF& viewBounds) { drawBody(painter, viewBounds); };
    const Rect frame(roundHalfAwayFromZero(body.x - margin), roundHalfAwayFromZero(body.y - margin), width + 2 * margin,
                     bodyHeight + 2 * margin);
    const QRectF qtFrame = CoordinateSpaces::toQt(frame);
    // Widened to whole units, so a fractional edge is not cut off.
    setGeometry(QRectF(qtFrame.topLeft(), qtFrame.size()).toAlignedRect());
    m_view->setGeometry(rect());
    shapeToSurface(*this, roundedBody(QRectF(rect()).adjusted(margin, margin, -margin, -margin)));
    m_view->update();
    // Starts from transparent only when hidden; a visible window moves to the next control without
    // blinking out. The opacity is set before showing to avoid a flash.
    if (!isVisible()) {
        setWindowOpacity(0);
        QWidget::show();
    }
    raise();
    // Makes the hide still pending from an earlier fadeOut do nothing.
    m_targetOpacity = 1;
    fadeWindow(*this, 1, fade);
}

void TooltipWindow::fadeOut()
{
    if (!isVisible())
        return;
    m_targetOpacity = 0;
    fadeWindow(*this, 0, fade);
    // Hides after the fade has had its time, unless show has set the target back to 1 meanwhile.
    Scheduler::main().after(fade, this, [this] {
        if (m_targetOpacity == 0)
            hide();
    });
}

void TooltipWindow::drawBody(QPainter& painter, const QRectF& bounds) const
{
    const QRectF body = bounds.adjusted(margin, margin, -margin, -margin);
    painter.setRenderHint(QPainter::Antialiasing);
    ShadowCache::shared().paintRoundedRectShadow(painter, body, bodyRadius,
                                                 SoftShadow{Vector{0, 2}, 8, QColor::fromRgbF(0, 0, 0, 0.4f)});
    // The body is filled under the shadow and once more over it.
    const QPainterPath rounded = roundedBody(body);
    painter.fillPath(rounded, Theme::panel());
    // Two coats at alpha 0.96 let through 0.04 × 0.04, about 0.2% of what lies behind.
    painter.fillPath(rounded, Theme::panel());
    // The 0.5 pen is centred on a path inset by 0.25, so the outline stays just inside the body's
    // edge.
    painter.strokePath(roundedBody(body, 0.25), QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 0.5));

    const AttributedText title = titleString(m_title);
    const double titleX = body.left() + titleInset;
    title.draw(painter, QPointF(titleX, body.center().y() - title.height() / 2));
    double x = titleX + title.width() + titleToCaps;
    for (const QString& key : m_keys) {
        const AttributedText cap = KeyHints::cap(key, true);
        // The same rounded-up width plus padding that bodyWidth counts for each cap.
        const QRectF capRect(x, body.center().y() - capHeight / 2, std::ceil(cap.width()) + 2 * capPadding, capHeight);
        QPainterPath capPath;
        capPath.addRoundedRect(capRect, capRadius, capRadius);
        painter.fillPath(capPath, QColor::fromRgbF(1, 1, 1, 0.12f));
        cap.draw(painter, QPointF(capRect.left() + capPadding, capRect.center().y() - cap.height() / 2));
        x = capRect.right() + capGap;
    }
}

} // namespace kelvra
