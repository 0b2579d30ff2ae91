#pragma once

#include "app/Support/Lucide.h"
#include "core/Geometry/Rect.h"
#include "platform/Screen/Screen.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kelvra {

// One short message near the bottom of a screen ("Copied to clipboard",
// "Save failed", a recognized text): a capsule with an icon and, at times,
// one button, floating above everything, never taking the focus, and gone
// after a while. There is only ever one: a new message replaces the one on
// screen at once. Main thread only.
class HUDToast final {
public:
    struct Action {
        QString title;
        std::function<void()> run;
    };

    static constexpr double defaultDuration = 1.4;
    // How long a message with a button stays at least.
    static constexpr double actionDuration = 5;
    static constexpr double fadeIn = 0.15;
    static constexpr double fadeOut = 0.25;
    // The panel's bottom edge above the bottom of the visible frame.
    static constexpr double bottomDistance = 60;

    // Shows the message on the screen (the main one when none is given or
    // the given one has gone) for `duration` seconds, at least 5 with an
    // action. Returns at once.
    static void show(const QString& text, Lucide icon, std::optional<Screen> screen = std::nullopt,
                     double duration = defaultDuration, std::optional<Action> action = std::nullopt);

    // The panel of the message on screen, if any; for tests.
    static QWidget* current();

    // Where a panel of `size` goes on a screen with `visibleFrame`, in
    // global points (y up): centred, its bottom edge 60 points above the
    // frame's bottom.
    static Rect frame(QSizeF size, const Rect& visibleFrame);

private:
    static void dismissNow();
};

} // namespace kelvra
