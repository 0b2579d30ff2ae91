#pragma once

#include "app/Editor/CanvasMenu.h"
#include "app/Editor/Tools/CanvasHost.h"

namespace kelvra {

// What the canvas's routing asks of the widget it runs in, beyond what the
// tools ask (CanvasHost): the in-place text editor, the keyboard focus and
// menus. The canvas view is the one implementation; tests have a fake.
class CanvasSurface : public CanvasHost {
public:
    virtual bool isEditingText() const = 0;
    // Confirms the open text editor, if any and not yet done.
    virtual void commitTextEditing() = 0;
    // The canvas takes the keyboard focus.
    virtual void focusCanvas() = 0;
    // A context menu at an image point.
    virtual void presentMenu(const QList<CanvasMenuItem>& items, Point at) = 0;

protected:
    ~CanvasSurface() = default;
};

} // namespace kelvra
