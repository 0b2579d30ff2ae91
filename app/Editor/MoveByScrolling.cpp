#include "app/Editor/MoveByScrolling.h"

#include <QRegion>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace kelvra {

namespace {

// A masked widget above the moving one, its mask and where it lies in the
// window.
struct MaskedAbove {
    QWidget* widget;
    QRegion mask;
    QPoint at;
};

} // namespace

void moveByScrolling(QWidget& widget, const QRect& to)
{
    const QRect from = widget.geometry();
    QWidget* parent = widget.parentWidget();
    // Qt scrolls only a widget that paints all of itself.
    if (from == to || from.size() != to.size() || !parent || widget.isWindow() || !widget.isVisible() ||
        !widget.testAttribute(Qt::WA_OpaquePaintEvent)) {
        widget.setGeometry(to);
        return;
    }
    QWidget* window = widget.window();
    // Where it was and where it goes, in the window's coordinates.
    const QPoint parentAt = parent->mapTo(window, QPoint());
    const QRegion swept = (QRegion(from) | QRegion(to)).translated(parentAt);
    // The widgets above it over either place, level by level up to the
    // window: those later among the children of the same parent.
    std::vector<MaskedAbove> above;
    for (const QWidget* level = &widget; level != window; level = level->parentWidget()) {
        const QWidget* levelParent = level->parentWidget();
        const QPoint offset = levelParent->mapTo(window, QPoint());
        const QObjectList& siblings = levelParent->children();
        for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
            auto* sibling = qobject_cast<QWidget*>(siblings[i]);
            if (!sibling || sibling->isWindow() || !sibling->isVisible())
                continue;
            const QPoint at = sibling->pos() + offset;
            if (!swept.intersects(QRect(at, sibling->size())))
                continue;
            const QRegion mask = sibling->mask();
            // Qt scrolls under neither an unmasked widget nor one with an
            // effect, which paints outside its mask.
            if (mask.isEmpty() || sibling->graphicsEffect()) {
                widget.setGeometry(to);
                return;
            }
            if (!swept.intersects(mask.translated(at)))
                continue;
            // An empty mask would be no mask.
            if ((mask - swept.translated(-at)).isEmpty()) {
                widget.setGeometry(to);
                return;
            }
            above.push_back(MaskedAbove{sibling, mask, at});
        }
    }
    for (const MaskedAbove& masked : above)
        masked.widget->setMask(masked.mask - swept.translated(-masked.at));
    widget.setGeometry(to);
    // What those widgets showed over the old place moved with the pixels:
    // the widget paints it again, and they repaint over it what the mask
    // gives back.
    QRegion moved;
    for (const MaskedAbove& masked : above) {
        masked.widget->setMask(masked.mask);
        moved += masked.mask.translated(masked.at) & QRegion(from.translated(parentAt));
    }
    if (!moved.isEmpty())
        widget.update(moved.translated(-(from.topLeft() + parentAt)));
}

bool scrollContent(QWidget& widget, QPoint delta)
{
    const QRect all = widget.rect();
    if (delta.isNull())
        return true;
    if (!widget.isVisible() || widget.isWindow() || std::abs(delta.x()) >= all.width() ||
        std::abs(delta.y()) >= all.height())
        return false;
    // Children would keep their place while their pixels moved.
    for (const QObject* child : widget.children())
        if (const auto* shown = qobject_cast<const QWidget*>(child); shown && shown->isVisible() && !shown->isWindow())
            return false;
    // What the widgets above it cover of it, in its coordinates.
    QWidget* window = widget.window();
    const QPoint widgetAt = widget.mapTo(window, QPoint());
    QRegion covered;
    for (const QWidget* level = &widget; level != window; level = level->parentWidget()) {
        const QWidget* levelParent = level->parentWidget();
        const QPoint offset = levelParent->mapTo(window, QPoint()) - widgetAt;
        const QObjectList& siblings = levelParent->children();
        for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
            const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
            if (!sibling || sibling->isWindow() || !sibling->isVisible())
                continue;
            if (sibling->graphicsEffect())
                return false;
            const QPoint at = sibling->pos() + offset;
            const QRegion mask = sibling->mask();
            covered += (mask.isEmpty() ? QRegion(QRect(at, sibling->size())) : mask.translated(at)) & all;
        }
    }
    // The taller band of whole rows clear of them, above or below.
    QRect band = all;
    if (!covered.isEmpty()) {
        const QRect rows = covered.boundingRect();
        const QRect above(all.left(), all.top(), all.width(), rows.top() - all.top());
        const QRect below(all.left(), rows.bottom() + 1, all.width(), all.bottom() - rows.bottom());
        band = above.height() >= below.height() ? above : below;
    }
    if (band.height() <= std::abs(delta.y()))
        return false;
    widget.scroll(delta.x(), delta.y(), band);
    if (band != all)
        widget.update(QRegion(all) - band);
    return true;
}

} // namespace kelvra
