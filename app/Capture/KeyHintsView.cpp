/*
 * Keeps one list of keys and actions per mode and draws the list of the model's current mode as
 * rows on a rounded panel. A mode change measures the new rows and stores the panel's size in the
 * model; drawing reads that size back through panelRect() to place the panel. The mode and size
 * therefore live in the model, while the view itself holds only its host frame.
 */
#include "app/Capture/KeyHintsView.h"

#include "app/Capture/CaptureChromeModel.h"
#include "app/Capture/KeyCap.h"
#include "app/Support/OverlayText.h"
#include "app/Support/ShadowCache.h"
#include "app/Support/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

AttributedText actionText(const QString& action)
{
    return AttributedText{action, OverlayText::font(12, QFont::Normal, false), Theme::Dark::secondaryLabel()};
}

// The panel's size for a mode's hints: as wide as its widest row needs.
QSizeF panelSize(CaptureMode mode)
{
    double width = KeyHintsView::minimumWidth;
    const auto& hints = KeyHintsView::hints(mode);
    // Each row needs both paddings, the action, the gap and the key's cap: an action of 100 points
    // with a cap of 40 needs 24 + 100 + 20 + 40 = 184, which widens the panel past its minimum of
    // 172.
    for (const auto& hint : hints)
        width = std::max(width, 2 * KeyHintsView::horizontalPadding + actionText(hint.action).width() +
                                    KeyHintsView::rowSpacing + KeyCap{hint.key}.size().width());
    return {std::ceil(width), 2 * KeyHintsView::verticalPadding + KeyHintsView::rowHeight * double(hints.size())};
}

QString accessibleText(CaptureMode mode)
{
    QStringList rows;
    for (const auto& hint : KeyHintsView::hints(mode))
        rows << hint.action + QStringLiteral(", ") + hint.key;
    return rows.join(QStringLiteral("; "));
}

} // namespace

const std::vector<KeyHintsView::Hint>& KeyHintsView::hints(CaptureMode mode)
{
    // The lists are static because hints() returns references to them, which callers iterate
    // directly.
    static const std::vector<Hint> capture{
        {"Click", "Capture window"}, {"Drag", "Capture area"}, {"Space", "Full screen"},
        {"C", "Copy color"},         {"F", "Color format"},    {"Esc", "Cancel"},
    };
    static const std::vector<Hint> measure{
        {"Click", "Pin"},
        {"Drag", "Measure area"},
        {"Tab", "Axis"},
        {"[", "Nearer edge"},
        {"]", "Next edge"},
        {"Return", "Copy size"},
        {"Backspace", "Remove last"},
        {"Esc", "Cancel"},
    };
    static const std::vector<Hint> text{
        {"Click", "Copy paragraph"},
        {"Drag", "Copy text in area"},
        {"Return", "Copy all"},
        {"Esc", "Cancel"},
    };
    static const std::vector<Hint> scroll{
        {"Drag", "Area that scrolls"},
        {"Esc", "Cancel"},
    };
    switch (mode) {
    case CaptureMode::capture:
        return capture;
    case CaptureMode::measure:
        return measure;
    case CaptureMode::text:
        return text;
    case CaptureMode::scroll:
        return scroll;
    }
    // Reached only by a value outside the four modes.
    return capture;
}

KeyHintsView::KeyHintsView(CaptureChromeModel& model, QWidget* parent) : LayerView(parent), m_model(model)
{
    onDraw = [this](QPainter& painter, const QRectF&) { draw(painter); };
    connect(&m_model, &CaptureChromeModel::modeChanged, this, &KeyHintsView::modeChanged);
    // Run once by hand, so the model has a size and the widget an accessible name before any mode
    // change is signalled.
    modeChanged();
}

void KeyHintsView::setHostFrame(const QRectF& frame)
{
    m_hostFrame = frame;
    // Rounded outwards, so fractional frames keep their full shadow margin. The base class's own
    // frame is not set here, so its painting starts at the widget's corner, as panelRect()
    // expects.
    setGeometry(frame.adjusted(-shadowMargin, -shadowMargin, shadowMargin, shadowMargin).toAlignedRect());
}

QRectF KeyHintsView::panelRect() const
{
    const QSizeF size = m_model.hintsSize();
    // Not simply the margin, because of the rounding: a frame at x = 10.5 gives a widget at -30
    // and a host origin of 40.5.
    const QPointF hostOrigin = m_hostFrame.topLeft() - QPointF(geometry().topLeft());
    // Right-aligned in the host: a panel 172 points wide starts 108 points from the host's left
    // edge.
    return QRectF(hostOrigin.x() + hostSize.width() - size.width(), hostOrigin.y(), size.width(), size.height());
}

void KeyHintsView::modeChanged()
{
    m_model.setHintsSize(panelSize(m_model.mode()));
    // One element for assistive technology, which reads the rows together.
    setAccessibleName(accessibleText(m_model.mode()));
    update();
}

void KeyHintsView::draw(QPainter& painter)
{
    const QRectF panel = panelRect();
    ShadowCache::shared().paintRoundedRectShadow(painter, panel, cornerRadius,
                                                 SoftShadow{Vector{0, 8}, 18, QColor::fromRgbF(0, 0, 0, 0.45f)});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(panel, cornerRadius, cornerRadius);
    QColor fill = Theme::barPanel();
    fill.setAlphaF(float(fill.alphaF() * Theme::barPanelOpacity));
    painter.fillPath(rounded, fill);
    QPainterPath border;
    // Inset by half the pen's width, so the one-point stroke stays inside the panel's edge.
    border.addRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.strokePath(border, QPen(Theme::barBorder(), 1));
    painter.restore();

    double y = panel.top() + verticalPadding;
    for (const auto& hint : hints(m_model.mode())) {
        const AttributedText action = actionText(hint.action);
        action.draw(painter, QPointF(panel.left() + horizontalPadding, y + (rowHeight - action.height()) / 2));
        const KeyCap cap{hint.key};
        const QSizeF capSize = cap.size();
        // Caps line up on their right edges whatever their width; one 20 points high has 3 points
        // above and below it in its row.
        cap.paint(painter,
                  QPointF(panel.right() - horizontalPadding - capSize.width(), y + (rowHeight - capSize.height()) / 2));
        y += rowHeight;
    }
}

} // namespace kelvra
