/*
 * Shows a capture model's state as a row of status text and two buttons, and finds the row's place
 * beside the region. Model signals lead to layoutRow, which measures the text, places the buttons
 * and stores the capsule and text position that paintEvent uses. The text itself is read from the
 * model at each paint. The model is held by reference, also in the button actions, so it must
 * outlive the panel.
 */
#include "app/Scroll/ScrollPanelView.h"

#include "app/Scroll/ScrollCaptureModel.h"
#include "app/Scroll/ScrollPanelButton.h"
#include "app/Support/CapsuleSurface.h"
#include "app/Support/OverlayText.h"
#include "app/Support/Theme.h"
#include "core/Geometry/Rounding.h"
#include "core/Text/AttributedText.h"
#include "platform/Window/WindowKind.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

AttributedText statusLine(const ScrollCaptureModel& model)
{
    const QColor color =
        model.phase() == ScrollCaptureModel::Phase::lost ? Theme::Dark::label() : Theme::Dark::secondaryLabel();
    return AttributedText{model.status(), OverlayText::font(13, QFont::Medium, false), color};
}

} // namespace

ScrollPanelView::ScrollPanelView(ScrollCaptureModel& model, QWidget* parent)
    : QWidget(parent), m_model(model),
      m_cancel(new ScrollPanelButton(QStringLiteral("Cancel"), QStringLiteral("Esc"), false,
                                     [&model] { model.cancel(); }, this)),
      m_done(new ScrollPanelButton(QStringLiteral("Done"), QStringLiteral("Return"), true,
                                   [&model] { model.done(); }, this))
{
    setObjectName(QStringLiteral("ScrollPanel"));
    if (!parent)
        applyWindowKind(*this, WindowKind::passiveOverlay, ClickHandling::takesClicks);
    setFixedSize(int(panelWidth), int(panelHeight));
    connect(&model, &ScrollCaptureModel::phaseChanged, this, &ScrollPanelView::layoutRow);
    connect(&model, &ScrollCaptureModel::heightChanged, this, [this] {
        if (m_model.phase() == ScrollCaptureModel::Phase::growing)
            layoutRow();
    });
    // The signals report only later changes, so the model's present state is laid out here.
    layoutRow();
}

Rect ScrollPanelView::frame(const Rect& region, const Rect& visibleFrame)
{
    // With y up, below means a smaller y. In a visible area from 0 to 1000, a region from 300 to
    // 700 gives 300 - 10 - 60 = 230. One starting at 50 gives -20, under the margin of 4, and
    // sends the panel above.
    double y = region.minY() - gap - panelHeight;
    if (visibleFrame.minY() + margin > y)
        y = region.maxY() + gap;
    // A region from 50 to 980 would put the panel at 990, ending at 1050 and past 996, so it goes
    // inside at 50 + 10 = 60.
    if (y + panelHeight > visibleFrame.maxY() - margin)
        y = region.minY() + gap;
    double x = region.midX() - panelWidth / 2;
    // The right edge is applied last and wins when the area is too narrow for both margins. A
    // region centred at 100 gives 100 - 230 = -130, moved to 4 if the area starts at 0.
    x = std::max(x, visibleFrame.minX() + margin);
    x = std::min(x, visibleFrame.maxX() - panelWidth - margin);
    return Rect(roundHalfAwayFromZero(x), roundHalfAwayFromZero(y), panelWidth, panelHeight);
}

QString ScrollPanelView::statusText() const { return m_model.status(); }

QColor ScrollPanelView::statusColor() const { return statusLine(m_model).color; }

void ScrollPanelView::layoutRow()
{
    const double statusWidth = std::ceil(statusLine(m_model).width());
    const QSize cancel = m_cancel->sizeHint();
    const QSize done = m_done->sizeHint();
    // With a status 120 wide and buttons of 90 and 110, the row is 358 wide and starts at 51; the
    // text is at 65, Cancel at 199 and Done at 295, ending at 405, 4 short of the capsule's end.
    const double rowWidth = rowPadding + statusLeading + statusWidth + statusTrailing + spacing + cancel.width() +
                            spacing + done.width() + rowPadding;
    // Whole points, so the buttons sit on the pixel grid.
    const double left = std::floor((panelWidth - rowWidth) / 2);
    const double top = (panelHeight - rowHeight) / 2;
    const QRectF capsule(left, top, rowWidth, rowHeight);
    m_statusX = left + rowPadding + statusLeading;
    const int buttonTop = int(top + (rowHeight - ScrollPanelButton::buttonHeight) / 2);
    const int cancelX = int(m_statusX + statusWidth + statusTrailing + spacing);
    m_cancel->setGeometry(cancelX, buttonTop, cancel.width(), cancel.height());
    m_done->setGeometry(int(cancelX + cancel.width() + spacing), buttonTop, done.width(), done.height());
    // A new status of the same width keeps the window's shape and needs only the repaint below.
    if (capsule != m_capsule) {
        m_capsule = capsule;
        // Without a compositor the corners would show black: the window is
        // cut to the capsule.
        if (isWindow())
            shapeToSurface(*this, CapsuleSurface::path(m_capsule));
    }
    update();
}

void ScrollPanelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A compositor may have come or gone since the shape was set.
    if (isWindow())
        shapeToSurface(*this, CapsuleSurface::path(m_capsule));
}

void ScrollPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CapsuleSurface::paint(painter, m_capsule);
    const AttributedText status = statusLine(m_model);
    status.draw(painter, QPointF(m_statusX, m_capsule.center().y() - status.height() / 2));
}

} // namespace kelvra
