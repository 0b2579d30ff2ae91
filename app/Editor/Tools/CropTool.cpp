/*
 * Edits the crop rectangle in the document and draws its grid, handles and size badge. mouseDown
 * opens a transaction and picks one of the drag variants, mouseDragged computes a new crop for
 * that variant and pushes it, and mouseUp rounds the result and ends or cancels the transaction,
 * so these must run in that order. The crop itself lives in the editor state; the tool remembers
 * just the drag and the hovered handle. Geometry is in image points, with on-screen sizes divided
 * by the view scale.
 */
#include "app/Editor/Tools/CropTool.h"

#include "app/Editor/EditorState.h"
#include "app/Support/Badge.h"
#include "app/Support/Theme.h"
#include "core/Geometry/Geometry.h"
#include "core/Geometry/Rounding.h"
#include "core/Rendering/AnnotationRenderer.h"
#include "core/Settings/CarbonModifiers.h"
#include "core/Settings/KeyCodes.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// In screen points: the badge's inner padding, height, corner radius and
// distance from the image's edges.
constexpr double badgePadding = 8;
constexpr double badgeHeight = 22;
constexpr double badgeRadius = 6;
constexpr double badgeMargin = 4;

std::vector<Point> handlePoints(const Rect& rect)
{
    std::vector<Point> points;
    for (const auto& [kind, position] : Geometry::handlePositions(rect))
        points.push_back(position);
    return points;
}

QString sizeText(const Rect& crop)
{
    // Truncated: a crop is never shown larger than it is.
    return QString::number(saturatingInt64(crop.width())) + QStringLiteral(" \u00D7 ") +
           QString::number(saturatingInt64(crop.height()));
}

} // namespace

// The reach is constant on screen: at a view scale of 2 it is 8 / 2 = 4 image points. The first
// handle within reach wins, so on a tiny crop with overlapping handles the order of
// handlePositions decides.
std::optional<HandleKind> CropTool::handle(Point point) const
{
    const std::optional<Rect>& crop = m_state.document().crop;
    if (!crop)
        return std::nullopt;
    const double reach = handleReach / m_state.viewScale();
    for (const auto& [kind, position] : Geometry::handlePositions(*crop))
        if (Geometry::distance(position, point) <= reach)
            return kind;
    return std::nullopt;
}

Qt::CursorShape CropTool::cursor() const { return m_hoverHandle ? handleCursor(*m_hoverHandle) : Qt::CrossCursor; }

void CropTool::pushCrop(const Rect& crop)
{
    AnnotationDocument document = m_state.document();
    document.crop = crop;
    m_state.push(std::move(document));
}

void CropTool::mouseDown(const PointerEvent& event)
{
    m_state.beginTransaction();
    const std::optional<Rect>& crop = m_state.document().crop;
    // Handles are tested before the inside, as their reach extends into the crop and a press there
    // would otherwise move it.
    if (const std::optional<HandleKind> hit = handle(event.position))
        m_drag = Resize{*hit};
    else if (crop && crop->contains(event.position))
        m_drag = Move{event.position};
    else
        m_drag = Create{event.position};
}

void CropTool::mouseDragged(const PointerEvent& event)
{
    const Rect bounds = m_state.space().pointBounds();
    // A copy, because pushCrop replaces the document that holds the crop.
    const std::optional<Rect> crop = m_state.document().crop;
    if (const Create* create = std::get_if<Create>(&m_drag)) {
        const Point end = event.has(CarbonModifiers::shift) ? Geometry::squared(create->start, event.position)
                                                            : event.position;
        const Rect cut = Geometry::rect(create->start, end).intersection(bounds);
        // A rectangle that misses the image is no crop: the old one stays.
        if (!cut.isNull())
            pushCrop(cut);
    } else if (Move* move = std::get_if<Move>(&m_drag)) {
        if (!crop)
            return;
        const Rect moved =
            crop->standardized().offsetBy(event.position.x - move->last.x, event.position.y - move->last.y);
        // The far limit is applied last and wins: in an image 100 wide, a crop 30 wide dragged to
        // x 85 stops at 100 - 30 = 70. With std::clamp, a crop wider than the image would reverse
        // the two limits, which that function doesn't allow.
        const double x = std::min(std::max(moved.minX(), 0.0), bounds.width() - moved.width());
        const double y = std::min(std::max(moved.minY(), 0.0), bounds.height() - moved.height());
        pushCrop(Rect(x, y, moved.width(), moved.height()));
        // The next step counts from here, as the crop already holds the movement so far.
        move->last = event.position;
    } else if (const Resize* resize = std::get_if<Resize>(&m_drag)) {
        if (!crop)
            return;
        const Point to{std::clamp(event.position.x, 0.0, bounds.width()),
                       std::clamp(event.position.y, 0.0, bounds.height())};
        pushCrop(Geometry::resizing(*crop, resize->handle, to));
    }
}

void CropTool::mouseUp(const PointerEvent& /*event*/)
{
    const std::optional<Rect> crop = m_state.document().crop;
    // No crop, or one under 2 image points on a side, cancels the transaction instead of ending
    // it.
    if (!crop || crop->width() < minimumSide || crop->height() < minimumSide) {
        m_state.cancelTransaction();
    } else {
        // Clipped after the rounding, which could otherwise carry an edge beyond the image.
        const Rect whole = crop->integral().intersection(m_state.space().pointBounds());
        if (!whole.isNull())
            pushCrop(whole);
        m_state.endTransaction();
    }
    m_drag = Idle{};
    m_state.bumpOverlayRevision();
}

void CropTool::mouseMoved(const PointerEvent& event)
{
    const std::optional<HandleKind> hovered = handle(event.position);
    // Moves that stay on the same handle, or off all of them, cause no redraw.
    if (hovered == m_hoverHandle)
        return;
    m_hoverHandle = hovered;
    m_state.bumpOverlayRevision();
}

bool CropTool::keyDown(const KeyEvent& event)
{
    if (event.is(KeyCodes::returnKey) || event.is(KeyCodes::keypadEnter) || event.is(KeyCodes::escape)) {
        m_state.setTool(ToolKind::select);
        return true;
    }
    if (event.is(KeyCodes::deleteBackward) || event.is(KeyCodes::deleteForward)) {
        // With nothing to put back, the key counts as unused and no empty undo step is pushed.
        if (m_state.document().crop == m_state.initialCrop())
            return false;
        AnnotationDocument document = m_state.document();
        document.crop = m_state.initialCrop();
        m_state.push(std::move(document));
        return true;
    }
    return false;
}

CropTool::BadgeLayout CropTool::badgeLayout(const Rect& crop, const Rect& imageBounds, double viewScale)
{
    const double u = 1 / viewScale;
    const QString text = sizeText(crop);
    const double padding = badgePadding * u;
    const double height = badgeHeight * u;
    const double textWidth = Badge::strings(text, std::nullopt, u).first.width();
    const double width = padding + std::ceil(textWidth) + padding;
    double x = crop.minX();
    // At a view scale of 2, u is 0.5, so the padding is 4 and the height 11. A crop starting at y
    // 30 puts the badge at 30 - 4 - 11 = 15; one starting at 10 would give -5, under the margin of
    // 2, so the badge goes inside at 10 + 4 = 14.
    double y = crop.minY() - padding - height;
    // Above the crop unless that leaves the image: then inside its corner.
    if (y < badgeMargin * u) {
        x = crop.minX() + padding;
        y = crop.minY() + padding;
    }
    x = std::max(x, badgeMargin * u);
    // The inner max keeps the left margin when the badge is too wide for the image, so the badge
    // runs over on the right and its start stays visible.
    x = std::min(x, std::max(badgeMargin * u, imageBounds.width() - width - badgeMargin * u));
    return {Rect(x, y, width, height), padding, text};
}

void CropTool::drawOverlay(QPainter& painter, double viewScale)
{
    const std::optional<Rect> stored = m_state.document().crop;
    if (!stored)
        return;
    const Rect crop = stored->standardized();
    const double u = 1 / viewScale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath grid;
    for (double third : {1.0 / 3, 2.0 / 3}) {
        const double x = crop.minX() + crop.width() * third;
        const double y = crop.minY() + crop.height() * third;
        grid.moveTo(x, crop.minY());
        grid.lineTo(x, crop.maxY());
        grid.moveTo(crop.minX(), y);
        grid.lineTo(crop.maxX(), y);
    }
    painter.strokePath(grid, QPen(QColor::fromRgbF(1, 1, 1, 0.3), u));

    AnnotationRenderer::drawSelectionChrome(crop, handlePoints(crop), u, QColor::fromRgbF(1, 1, 1, 0.95), painter);

    const BadgeLayout badge = badgeLayout(crop, m_state.space().pointBounds(), viewScale);
    const auto text = Badge::strings(badge.text, std::nullopt, u).first;
    QPainterPath background;
    background.addRoundedRect(badge.frame.toQRectF(), badgeRadius * u, badgeRadius * u);
    painter.fillPath(background, Theme::panel());
    QPainterPath border;
    // Inset by half the pen's width, so the whole stroke falls inside the filled frame.
    border.addRoundedRect(badge.frame.insetBy(0.25 * u, 0.25 * u).toQRectF(), badgeRadius * u, badgeRadius * u);
    painter.strokePath(border, QPen(QColor::fromRgbF(1, 1, 1, 0.14), 0.5 * u));
    text.draw(painter, QPointF(badge.frame.minX() + badge.padding, badge.frame.midY() - text.height() / 2));
    painter.restore();
}

} // namespace kelvra
