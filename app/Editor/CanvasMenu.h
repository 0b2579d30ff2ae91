#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

namespace kelvra {

// One entry of a canvas context menu; a separator has no title.
struct CanvasMenuItem {
    QString title;
    std::function<void()> action;

    static CanvasMenuItem separator() { return {}; }
    bool isSeparator() const { return title.isEmpty(); }
};

// Shows a context menu. The canvas's menus go through it so that tests can
// answer them: a real menu's exec would block a test.
class CanvasMenuPresenter {
public:
    virtual ~CanvasMenuPresenter() = default;
    // `at` is in the owner widget's coordinates. Returns at once; an item's
    // action runs when it is chosen.
    virtual void present(QWidget& owner, const QList<CanvasMenuItem>& items, QPoint at) = 0;
};

// The real menu, popped up without blocking, deleted once closed.
class PopupMenuPresenter final : public CanvasMenuPresenter {
public:
    void present(QWidget& owner, const QList<CanvasMenuItem>& items, QPoint at) override;
};

} // namespace kelvra
