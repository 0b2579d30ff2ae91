#pragma once

#include "tests/support/KelvraProcess.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"

#include <QApplication>
#include <QWidget>

#include <optional>

// Clicking a control of the real kelvra's windows: the same window built in
// this process (its twin, laid out the same with the same fonts) tells where
// the control lies within the window, and the real window's place on the
// screen does the rest. For a display of one pixel per point.
namespace kelvra::test {

// The control's centre within its window.
inline QPoint centreWithin(const QWidget& control)
{
    return control.mapTo(control.window(), control.rect().center());
}

// Takes a twin that had to be shown off the screen again, and waits until
// the X server has unmapped it, so that no click meant for the real window
// lands on it.
inline bool putAway(QWidget& twinWindow)
{
    const QString id = QString::number(twinWindow.winId());
    twinWindow.hide();
    return waitUntil([&] {
        return !KelvraProcess::tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
                    .contains(QStringLiteral("IsViewable"));
    });
}

// The real kelvra's viewable window of that title, once shown.
inline std::optional<KelvraProcess::Window> realWindowNamed(KelvraProcess& kelvra, const QString& title,
                                                            int timeoutMilliseconds = generousWait)
{
    std::optional<KelvraProcess::Window> found;
    waitUntil(
        [&] {
            for (const auto& window : kelvra.viewableWindows())
                if (window.name == title && !window.overrideRedirect)
                    found = window;
            return found.has_value();
        },
        timeoutMilliseconds);
    return found;
}

// Clicks the real window at the twin control's place; false when the twin's
// window is not the real one's size (then the places would not match).
inline bool clickLikeTwin(const KelvraProcess::Window& real, const QWidget& twinControl)
{
    const QWidget* twin = twinControl.window();
    if (twin->size() != real.geometry.size()) {
        std::fprintf(stderr, "the twin is %dx%d, the real window %dx%d\n", twin->width(), twin->height(),
                     real.geometry.width(), real.geometry.height());
        return false;
    }
    const QPoint at = real.geometry.topLeft() + centreWithin(twinControl);
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

} // namespace kelvra::test
