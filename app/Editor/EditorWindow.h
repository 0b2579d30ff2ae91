#pragma once

#include "app/Editor/Tools/CanvasTool.h"
#include "platform/Screen/Screen.h"

#include <QWidget>

#include <functional>

class QKeyEvent;

namespace kelvra {

// The editor's window: frameless, over a whole screen, above other windows,
// on every desktop and out of the taskbar, and it takes the keyboard. Every
// key press that its widgets leave reaches `keyHandler` (true: used); a
// Ctrl key the handler declines goes on to the standard editing keys of the
// focused widget. Releases go to `keyUpHandler`. Tab never moves the focus:
// the measure tool reads it.
class EditorWindow final : public QWidget {
    Q_OBJECT

public:
    EditorWindow();

    // Covers the screen's frame, on that screen.
    void cover(const Screen& screen);

    std::function<bool(QKeyEvent& event)> keyHandler;
    std::function<void(QKeyEvent& event)> keyUpHandler;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

// A Qt key press as the canvas and its tools read it: the stored key code
// (by Qt's key, so "[" is the key that types it), the modifiers as
// CarbonModifiers bits, the text typed.
KeyEvent canvasKeyEvent(const QKeyEvent& event);

} // namespace kelvra
