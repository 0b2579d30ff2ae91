#include "app/Editor/MoveByScrolling.h"

#include <QRegion>
#include <QWidget>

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
    if (from == to || from.size() != to.size() || !parent || widget.isWindow() || !widget.isVisible()) {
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

} // namespace kelvra
