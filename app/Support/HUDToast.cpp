/*
 * Shows one toast at a time as its own fading window. show() replaces the previous panel, builds
 * and places a new one, and hands it to the shared ToastState, which owns it. That state also
 * holds a single timer handle, used first for the stay and then for the fade-out, so dismissNow()
 * can cancel whichever is pending. When the stay ends, fadeOutAndHide() starts the fade and
 * schedules the panel's removal.
 */
#include "app/Support/HUDToast.h"

#include "app/Support/CapsuleSurface.h"
#include "app/Support/LucideIcon.h"
#include "app/Support/Scheduler.h"
#include "app/Support/Theme.h"
#include "app/Support/WindowFade.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Window/WindowKind.h"
#include "platform/Window/WindowPtr.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

constexpr int outerPadding = 10;

// The message's panel: the toast kind of window, holding the row of icon,
// text and button on the capsule surface, with room around the capsule for
// its shadow. Its texts are always light: the capsule is always dark,
// whatever the desktop's palette.
class ToastPanel final : public QWidget {
public:
    ToastPanel(const QString& text, Lucide icon, const std::optional<QString>& actionTitle,
               std::function<void()> onAction)
    {
        // Without a button the panel lets clicks pass to what lies beneath; with one it has to
        // receive them.
        applyWindowKind(*this, WindowKind::toast,
                        actionTitle ? ClickHandling::takesClicks : ClickHandling::passesThrough);
        setObjectName(QStringLiteral("HUDToast"));
        auto* outer = new QHBoxLayout(this);
        outer->setContentsMargins(outerPadding, outerPadding, outerPadding, outerPadding);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->setContentsMargins(16, 10, actionTitle ? 10 : 16, 10);
        outer->addLayout(row);

        auto* iconView = new LucideIcon(icon, 15);
        setForeground(*iconView, Theme::Dark::secondaryLabel());
        row->addWidget(iconView, 0, Qt::AlignVCenter);

        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("HUDToastText"));
        QFont font = label->font();
        font.setPixelSize(13);
        font.setWeight(QFont::Medium);
        label->setFont(font);
        setForeground(*label, Theme::Dark::label());
        row->addWidget(label, 0, Qt::AlignVCenter);

        if (actionTitle) {
            auto* button = new QPushButton(*actionTitle);
            button->setObjectName(QStringLiteral("HUDToastButton"));
            // Keeps the keyboard focus where it is when the button is clicked.
            button->setFocusPolicy(Qt::NoFocus);
            button->setCursor(Qt::PointingHandCursor);
            // A small button, light on the dark capsule.
            button->setStyleSheet(
                QStringLiteral("QPushButton { font-size: 11px; padding: 2px 9px; border-radius: 5px; border: none;"
                               " color: rgba(255, 255, 255, 217); background: rgba(255, 255, 255, 36); }"
                               " QPushButton:pressed { background: rgba(255, 255, 255, 64); }"));
            // The button is also the context object, so the connection ends with it.
            QObject::connect(button, &QPushButton::clicked, button, std::move(onAction));
            row->addSpacing(4);
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
        // show() reads the size to place the panel before it is visible, so the layout's size is
        // applied here.
        resize(sizeHint());
    }

    QRectF capsule() const { return QRectF(rect()).adjusted(outerPadding, outerPadding, -outerPadding, -outerPadding); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        CapsuleSurface::paint(painter, capsule());
    }

private:
    static void setForeground(QWidget& widget, const QColor& color)
    {
        QPalette palette = widget.palette();
        // foregroundRole() may differ from WindowText, so the colour is set for both.
        palette.setColor(widget.foregroundRole(), color);
        palette.setColor(QPalette::WindowText, color);
        widget.setPalette(palette);
    }
};

// The one message on screen and the task that will hide it.
struct ToastState {
    WindowPtr<ToastPanel> current;
    Scheduler::Handle hide;
    // At exit the application object is gone with its event loop: the panel
    // is left to the end of the process.
    ~ToastState() { (void)current.release(); }
};

ToastState& state()
{
    static ToastState shared;
    return shared;
}

// The given screen while Qt still has it, else the main screen, else the
// first.
std::optional<Screen> screenFor(const std::optional<Screen>& given)
{
    if (given && given->qtScreen && QGuiApplication::screens().contains(given->qtScreen.data()))
        return Screen::of(given->qtScreen);
    if (std::optional<Screen> main = Screen::main())
        return main;
    const std::vector<Screen> all = Screen::screens();
    return all.empty() ? std::nullopt : std::optional<Screen>(all.front());
}

void fadeOutAndHide(ToastPanel* panel)
{
    // A panel that has been replaced in the meantime is left alone.
    if (!panel || state().current.get() != panel)
        return;
    fadeWindow(*panel, 0, HUDToast::fadeOut);
    // The handle takes the place of the finished stay timer, which keeps the removal cancellable
    // by dismissNow() if a new message arrives during the fade.
    state().hide = Scheduler::main().after(HUDToast::fadeOut, panel, [panel] {
        panel->hide();
        if (state().current.get() == panel)
            state().current.reset();
    });
}

} // namespace

Rect HUDToast::frame(QSizeF size, const Rect& visibleFrame)
{
    // On a visible frame starting at x 0 with width 1920 and bottom 40, a panel 300 wide goes to x
    // 810 and y 100.
    return Rect(visibleFrame.midX() - size.width() / 2, visibleFrame.minY() + bottomDistance, size.width(),
                size.height());
}

QWidget* HUDToast::current() { return state().current.get(); }

void HUDToast::dismissNow()
{
    ToastState& toast = state();
    // Cancelled before the panel goes, as the pending task holds a plain pointer to it.
    toast.hide.cancel();
    if (toast.current) {
        toast.current->hide();
        toast.current.reset();
    }
}

void HUDToast::show(const QString& text, Lucide icon, std::optional<Screen> screen, double duration,
                    std::optional<Action> action)
{
    // Runs even when no screen is found below, so the old message disappears either way.
    dismissNow();
    const std::optional<Screen> target = screenFor(screen);
    if (!target)
        return;

    std::optional<QString> actionTitle;
    std::function<void()> onAction;
    if (action) {
        actionTitle = action->title;
        onAction = [run = std::move(action->run)] {
            // An action may come without a function; the button then just closes the toast.
            if (run)
                run();
            dismissNow();
        };
    }
    WindowPtr<ToastPanel> panel = makeWindow<ToastPanel>(text, icon, actionTitle, std::move(onAction));
    const Rect global = frame(QSizeF(panel->size()), target->visibleFrame);
    const QRectF placed = CoordinateSpaces::toQt(global);
    panel->move(int(std::lround(placed.x())), int(std::lround(placed.y())));
    shapeToSurface(*panel, CapsuleSurface::path(panel->capsule()));
    // Made transparent before it is shown, so that the fade-in starts from nothing with no flash
    // of the full panel.
    panel->setWindowOpacity(0);
    panel->show();
    panel->raise();
    fadeWindow(*panel, 1, fadeIn);

    // Taken before the move below, which hands over ownership; the task needs the address.
    ToastPanel* shown = panel.get();
    state().current = std::move(panel);
    // With an action, 1.4 becomes 5 while 8 stays 8; without one the duration is used as given.
    const double stay = action ? std::max(duration, actionDuration) : duration;
    state().hide = Scheduler::main().after(stay, shown, [shown] { fadeOutAndHide(shown); });
}

} // namespace kelvra
