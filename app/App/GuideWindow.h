#pragma once

#include <QDialog>
#include <QPoint>

#include <functional>
#include <optional>

namespace kelvra {

// The frame of the welcome and permission windows: a non-modal dialog with a
// close button only, exactly as large as its content at 440 wide (also when
// the content grows, as a wrapped error text makes it), centred on
// the primary screen whenever it is presented, and moved by a press anywhere
// on its background.
//
// Escape runs the escape action (nothing when none is set); Return presses
// the default button, as in any dialog. The close button runs the close
// action, or only hides the window when none is set.
class GuideWindow final : public QDialog {
    Q_OBJECT
public:
    static constexpr int contentWidth = 440;

    explicit GuideWindow(const QString& title, QWidget* parent = nullptr);

    // Puts the content in the window and fixes the window's size to it.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    void setEscapeAction(std::function<void()> action) { m_escape = std::move(action); }
    void setCloseAction(std::function<void()> action) { m_close = std::move(action); }
    // Keeps the window above other windows ("--float").
    void setFloating(bool floating);

    // Shows, raises and activates the window, centres it on the primary
    // screen's available area, and gives the focus to the content, so that
    // no button has it (Space would press it).
    void present();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void centre();
    // Fixes the window's size to the content's height at 440 wide.
    void fitContent();

    QWidget* m_content = nullptr;
    bool m_floating = false;
    std::function<void()> m_escape;
    std::function<void()> m_close;
    // Where the window was grabbed, for moving it by hand when no window
    // manager takes the move.
    std::optional<QPoint> m_grab;
};

} // namespace kelvra
