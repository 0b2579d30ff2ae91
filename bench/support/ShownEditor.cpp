/*
 * Builds an editor window on a made-up screen and runs Qt's events around it. showEditor registers
 * the default settings, creates the window, lets the caller prepare it, presents it and then calls
 * paintPending, so callers get it back with its first events handled. runEventLoopUntil serves
 * callers that wait for timed steps.
 */
#include "bench/support/ShownEditor.h"

#include "app/Settings/SettingsStore.h"
#include "app/Support/Scheduler.h"
#include "core/Settings/SettingsKeys.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace kelvra::bench {

void paintPending() { QCoreApplication::processEvents(); }

void runEventLoopUntil(double seconds)
{
    const double left = seconds - Scheduler::main().now();
    if (!(left > 0))
        return;
    QEventLoop loop;
    // Rounded up so that the loop doesn't stop short: 0.0123 s left gives a 13 ms timer, not 12.
    QTimer::singleShot(int(std::ceil(left * 1000)), &loop, &QEventLoop::quit);
    loop.exec();
}

std::unique_ptr<EditorWindowController> showEditor(const QImage& image, double scale, QSize window,
                                                   SettingsStore& settings, std::shared_ptr<Pasteboard> pasteboard,
                                                   EditorOpening opening)
{
    settings.defaults().registerDefaults(SettingsKeys::defaults());
    const Rect frame(0, 0, window.width(), window.height());
    const Screen screen{std::nullopt, frame, scale, nullptr, frame};
    EditorServices services;
    services.pasteboard = std::move(pasteboard);
    services.screenPicture = [](const Screen&) { return QImage(); };
    std::unique_ptr<EditorWindowController> editor = EditorWindowController::create(
        image, scale, screen, settings, opening.selection, {}, std::move(opening.outline), std::move(services));
    if (opening.prepare)
        opening.prepare(*editor);
    editor->present();
    paintPending();
    // The second round handles events that were posted while the first one ran.
    paintPending();
    return editor;
}

} // namespace kelvra::bench
