/*
 * Drives a capture overlay with synthetic Qt events and records what it reports back. The
 * constructor hangs recording callbacks on the view and then shows its container; after that the
 * pointer helpers send mouse events to the view, and what comes of them gathers in plain vectors
 * and counters for the test to read. Outline requests go to a fake provider that looks in a map
 * filled by the test, and the reply comes at once or waits until the test calls for it.
 */
#pragma once

#include "app/Capture/CaptureOverlayView.h"
#include "app/Capture/CaptureOverlayWindow.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "tests/app/Capture/OverlayTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// One overlay view in its container, driven by events as the window gives
// them, with all it reports recorded: for the input, measure, text and pose
// tests.
namespace kelvra::test {

inline WindowInfo window(std::int64_t id, const Rect& bounds)
{
    WindowInfo info;
    info.id = id;
    info.ownerPID = 42;
    info.ownerName = QStringLiteral("Mail");
    info.title = QStringLiteral("Inbox");
    info.bounds = bounds;
    return info;
}

// An overlay over a display whose frame is given (global points), with a
// fake outline provider that answers when the test says, and everything it
// reports recorded.
struct Overlay {
    explicit Overlay(std::vector<WindowInfo> windows = {}, Rect frame = topLeftFrame(1000, 700), double scale = 1)
        : Overlay(std::move(windows), makeSnapshot(frame, scale))
    {
    }
    // Over a picture of the test's own.
    Overlay(std::vector<WindowInfo> windows, DisplaySnapshot picture)
        : snapshot(std::move(picture)),
          view(new CaptureOverlayView(snapshot, std::move(windows), *settings, session)), container(snapshot, view)
    {
        // The outline is looked up when the request comes, not when it is answered, so a later
        // change to outlines leaves a held reply as it was. An id absent from the map is answered
        // with nullopt.
        view->shapeProvider = [this](std::int64_t id, double, QObject*, auto completion) {
            requests.push_back(id);
            std::optional<WindowOutline> outline;
            if (const auto found = outlines.find(id); found != outlines.end())
                outline = found->second;
            if (answerAtOnce)
                completion(outline);
            else
                held.push_back([completion, outline] { completion(outline); });
        };
        view->pasteboard = pasteboard;
        view->onCapture = [this](const CaptureResult& result) { results.push_back(result); };
        view->onCancel = [this] { ++cancels; };
        view->onScroll = [this](const Rect& area, const DisplaySnapshot&) { scrolls.push_back(area); };
        session->observers.push_back([this] { ++notifications; });
        container.show();
    }

    void answer()
    {
        // Taken out before any is called: a completion may ask for another outline and push onto
        // held, and that request then waits for the next answer() instead of changing the vector
        // being walked.
        auto answers = std::move(held);
        held.clear();
        for (auto& a : answers)
            a();
    }

    void mouse(QEvent::Type type, Point p, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt wants the buttons still down after the event, so a release carries none, while a
        // press and a move carry the left one.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                            : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(p.x, p.y), view->mapToGlobal(QPointF(p.x, p.y)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
        QApplication::sendEvent(view, &event);
    }
    // The pointer moves with no button down.
    void hover(Point p)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(p.x, p.y), view->mapToGlobal(QPointF(p.x, p.y)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    void drag(Point from, Point to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        // Handed straight to the view's handler, so keyboard focus plays no part.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        view->keyDown(&event);
    }

    // Members are built in the order they are declared. The settings, session and snapshot have to
    // stand above view, whose initializer already uses them, and view above container for the same
    // reason.
    std::unique_ptr<SettingsStore> settings = makeSettings();
    std::shared_ptr<CaptureSession> session = std::make_shared<CaptureSession>(CaptureMode::capture);
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    DisplaySnapshot snapshot;
    CaptureOverlayView* view;
    CaptureOverlayContainer container;
    std::map<std::int64_t, ShapeMask> outlines;
    // When false, replies gather in held until answer() runs.
    bool answerAtOnce = true;
    std::vector<std::int64_t> requests;
    std::vector<std::function<void()>> held;
    std::vector<CaptureResult> results;
    std::vector<Rect> scrolls;
    int cancels = 0;
    int notifications = 0;
};


} // namespace kelvra::test
