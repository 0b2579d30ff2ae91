/*
 * Measures the modes once, lays them out side by side in a capsule bar and paints them with a
 * selection that slides between them. The constructor hands the bar's size to the model, and
 * barRect() reads it back from there; itemFrame() builds on barRect(), and both painting and the
 * items' placement build on itemFrame(). A mode change in the model arrives as a signal, which
 * starts the slide. The child widgets paint nothing and exist for assistive technology.
 */
#include "app/Capture/ModeSwitchView.h"

#include "app/Capture/CaptureChromeModel.h"
#include "app/Capture/KeyCap.h"
#include "app/Support/CapsuleSurface.h"
#include "app/Support/OverlayText.h"
#include "app/Support/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numeric>

namespace kelvra {

namespace {

AttributedText nameText(CaptureMode mode, bool selected)
{
    return AttributedText{name(mode), OverlayText::font(13, QFont::Medium, false),
                          selected ? Theme::Dark::label() : Theme::Dark::secondaryLabel()};
}

// Used as an index into the view's arrays of four, so the modes' numeric values have to stay
// within 0 to 3.
std::size_t indexOf(CaptureMode mode) { return std::size_t(mode); }

// One mode of the switch, for assistive technology: named after the mode and
// selected while it is the current one. The bar draws it.
class ModeSwitchItem final : public QWidget {
public:
    ModeSwitchItem(CaptureMode mode, const CaptureChromeModel& model, QWidget* parent)
        : QWidget(parent), m_mode(mode), m_model(model)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAccessibleName(name(mode));
    }
    bool isSelected() const { return m_model.mode() == m_mode; }

private:
    CaptureMode m_mode;
    // Read afresh at each query, so an item needs no update when the mode changes, but the model
    // must outlive it.
    const CaptureChromeModel& m_model;
};

class ModeSwitchItemAccessible final : public QAccessibleWidget {
public:
    explicit ModeSwitchItemAccessible(ModeSwitchItem* item) : QAccessibleWidget(item, QAccessible::PageTab) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = static_cast<const ModeSwitchItem*>(widget())->isSelected();
        return s;
    }
};

// Qt offers installed factories objects of many classes; null for a foreign one lets it go on to
// the next factory.
QAccessibleInterface* itemAccessible(const QString&, QObject* object)
{
    if (auto* item = dynamic_cast<ModeSwitchItem*>(object))
        return new ModeSwitchItemAccessible(item);
    return nullptr;
}

} // namespace

ModeSwitchView::ModeSwitchView(CaptureChromeModel& model, QWidget* parent)
    : LayerView(parent), m_model(model), m_selectedMode(model.mode()), m_slide(this, [this] { update(); })
{
    // A static's initialiser runs once per process, so further views don't install the factory
    // again. The comma expression supplies a value, as installFactory() returns none.
    static const bool factoryInstalled = (QAccessible::installFactory(itemAccessible), true);
    (void)factoryInstalled;
    setAccessibleName(QStringLiteral("Modes"));
    for (CaptureMode mode : allCaptureModes) {
        // Measured unselected, yet valid for both states: selection changes the text's colour, not
        // its font, so widths stay fixed.
        const double nameWidth = nameText(mode, false).width();
        m_itemWidths[indexOf(mode)] = itemLeading + nameWidth + capSpacing + KeyCap{keyLetter(mode)}.size().width() +
                                      itemTrailing;
        m_items[indexOf(mode)] = new ModeSwitchItem(mode, model, this);
    }
    const double content = std::accumulate(m_itemWidths.begin(), m_itemWidths.end(), 0.0) +
                           itemSpacing * double(m_itemWidths.size() - 1);
    // Four widths, three gaps of 2 and a padding of 4 at each end, rounded up: widths adding up to
    // 400.3 give 414.3, hence a bar 415 wide.
    m_model.setSwitchSize(QSizeF(std::ceil(content + 2 * barPadding), barHeight));
    onDraw = [this](QPainter& painter, const QRectF&) { draw(painter); };
    connect(&m_model, &CaptureChromeModel::modeChanged, this, &ModeSwitchView::modeChanged);
}

void ModeSwitchView::setHostFrame(const QRectF& frame)
{
    m_hostFrame = frame;
    // Widget geometry is whole pixels, so the frame grows outward to the next integers. A host
    // frame at x = 100.5 gives 60.5 less the margin, and the widget starts at 60.
    setGeometry(frame.adjusted(-shadowMargin, -shadowMargin, shadowMargin, shadowMargin).toAlignedRect());
    placeItems();
}

QRectF ModeSwitchView::barRect() const
{
    const QSizeF size = m_model.switchSize();
    // Subtracting the actual geometry, not the margin, restores the fraction lost to rounding:
    // 100.5 - 60 = 40.5, so the bar stays exactly centred in the host frame.
    const QPointF hostOrigin = m_hostFrame.topLeft() - QPointF(geometry().topLeft());
    return QRectF(hostOrigin.x() + (hostSize.width() - size.width()) / 2,
                  hostOrigin.y() + (hostSize.height() - size.height()) / 2, size.width(), size.height());
}

QRectF ModeSwitchView::itemFrame(CaptureMode mode) const
{
    const QRectF bar = barRect();
    double x = bar.left() + barPadding;
    for (CaptureMode m : allCaptureModes) {
        if (m == mode)
            break;
        x += m_itemWidths[indexOf(m)] + itemSpacing;
    }
    return QRectF(x, bar.center().y() - itemHeight / 2, m_itemWidths[indexOf(mode)], itemHeight);
}

QRectF ModeSwitchView::shownSelection() const
{
    const QRectF to = itemFrame(m_selectedMode);
    if (!m_slide.isRunning())
        return to;
    // The target is worked out anew at each call, so the capsule still ends on its item if the bar
    // moves during a slide.
    const double p = m_slide.progress();
    return QRectF(interpolate(m_slideFrom.x(), to.x(), p), interpolate(m_slideFrom.y(), to.y(), p),
                  interpolate(m_slideFrom.width(), to.width(), p), interpolate(m_slideFrom.height(), to.height(), p));
}

void ModeSwitchView::modeChanged()
{
    // From where the capsule is now, also when a slide is under way.
    m_slideFrom = shownSelection();
    // Must follow the reading of shownSelection(), which aims at m_selectedMode. Set earlier, a
    // resting capsule would begin at its destination and not slide.
    m_selectedMode = m_model.mode();
    m_slide.start(slideDuration, TimingCurve::easeOutCubic());
    update();
    QAccessibleEvent event(this, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&event);
}

void ModeSwitchView::placeItems()
{
    for (CaptureMode mode : allCaptureModes)
        m_items[indexOf(mode)]->setGeometry(itemFrame(mode).toAlignedRect());
}

void ModeSwitchView::draw(QPainter& painter)
{
    CapsuleSurface::paint(painter, barRect());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(CapsuleSurface::path(shownSelection()), Theme::Dark::secondaryFill());
    painter.restore();
    for (CaptureMode mode : allCaptureModes) {
        // Taken from the model, so the name and key change their look at once while the capsule is
        // still on its way.
        const bool selected = mode == m_model.mode();
        const QRectF item = itemFrame(mode);
        const AttributedText text = nameText(mode, selected);
        text.draw(painter, QPointF(item.left() + itemLeading, item.center().y() - text.height() / 2));
        const KeyCap cap{keyLetter(mode)};
        const QSizeF capSize = cap.size();
        const double opacity = painter.opacity();
        // Multiplied into the painter's opacity, not set outright, so that a fade applied by the
        // caller still holds; it is put back before the next item.
        painter.setOpacity(opacity * (selected ? 1.0 : 0.7));
        cap.paint(painter, QPointF(item.left() + itemLeading + text.width() + capSpacing,
                                   item.center().y() - capSize.height() / 2));
        painter.setOpacity(opacity);
    }
}

} // namespace kelvra
