#pragma once

#include "app/Scroll/ScrollCapture.h"
#include "app/Scroll/ScrollCaptureModel.h"
#include "app/Scroll/ScrollPanelView.h"
#include "app/Scroll/WindowsAside.h"
#include "app/Support/DrawView.h"
#include "core/Geometry/Rect.h"
#include "core/Scroll/ScrollStitcher.h"
#include "platform/Capture/DisplaySnapshot.h"
#include "platform/Capture/ScreenCapturer.h"
#include "platform/Screen/Screen.h"
#include "platform/Window/WindowPtr.h"

#include <QImage>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kelvra {

class ScrollCaptureLoop;
class ScrollFrameSource;
class ScrollStitching;

// The scrolling capture the program runs: records a region of one display
// while the user scrolls its content (or generated frames, with
// "--capture-synthetic"), and stitches the frames into one tall image. Once
// started it runs by itself until it is finished (Done, Return or keypad
// Enter: the stitched image goes to onFinish) or cancelled (Cancel or
// Escape: onCancel). Exactly one of the two is called, once, whichever of
// the buttons, the shortcuts or the loop asks first.
//
// Main thread only. The owner releases it later (deleteLater), also from its
// own onFinish or onCancel; work still in flight then ends quietly.
class ScreenScrollCapture final : public QObject, public ScrollCapture {
    Q_OBJECT

public:
    // Makes the source of frames for the region the capture reads (display
    // points, origin at its top left), when the capture starts; none when
    // there can be none. Main thread.
    using FrameSourceMaker =
        std::function<std::shared_ptr<ScrollFrameSource>(std::uint32_t displayID, const Rect& region, double scale)>;

    // A capture of `rect` (points of the snapshot's display, origin at its
    // top left, y down) that reads the screen through `capturer`. Keeps the
    // snapshot's screen, display and scale, not its picture. Shows nothing
    // and starts nothing.
    ScreenScrollCapture(const Rect& rect, const DisplaySnapshot& snapshot, std::shared_ptr<ScreenCapturer> capturer,
                  QObject* parent = nullptr);
    // The same with frames from elsewhere (tests).
    ScreenScrollCapture(const Rect& rect, const DisplaySnapshot& snapshot, FrameSourceMaker makeSource,
                  QObject* parent = nullptr);
    ~ScreenScrollCapture() override;

    // The coordinator's way of making them: captures that read the screen
    // through `capturer`.
    static ScrollCaptureFactory factory(std::shared_ptr<ScreenCapturer> capturer);

    // Shows the frame and the panel and starts the capture loop. Once; call
    // after setting onFinish and onCancel.
    void start() override;
    // Ends the capture and delivers the stitched image, once it is ready, to
    // onFinish (onCancel when nothing was stitched). Effective once: later
    // calls, and calls after cancel(), do nothing.
    void finish() override;
    // Ends the capture without an image: onCancel. Effective once.
    void cancel() override;
    // Takes the frame and the panel off the screen.
    void close();

    // One stitched frame's step and the stitched height in pixels; ignored
    // once the capture has ended.
    void report(ScrollStitcher::Step step, std::int64_t pixelHeight);

    ScrollCaptureModel& model() { return m_model; }
    const Screen& screen() const { return m_screen; }
    std::uint32_t displayID() const { return m_displayID; }
    const Rect& rect() const { return m_rect; }
    double scale() const { return m_scale; }
    // The part of the region the frames show, in the display's points: all
    // of it, or the part above the panel when the panel sits inside it.
    const Rect& grabbedRect() const { return m_grabbedRect; }
    // The frame window and the panel while they are shown.
    DrawView* frameWindow() const { return m_frameWindow.get(); }
    ScrollPanelView* panel() const { return m_panel.get(); }
    // Where the panel goes, in global points (y up).
    const Rect& panelFrame() const { return m_panelFrame; }
    bool isFinished() const { return m_finished; }

    // onFinish gets the stitched image read-only over the stitched rows (no
    // copy), premultiplied RGBA in sRGB, at scale() pixels per point.

private:
    void placePanel();
    void showFrame();
    void showPanel();
    void begin();
    void endLoop();
    void deliver(const std::optional<QImage>& image);
    void callCancel();
    // A region in the display's points as Qt's global coordinates.
    QRect qtRect(const Rect& region) const;

    const Screen m_screen;
    const std::uint32_t m_displayID;
    const Rect m_rect;
    const double m_scale;
    Rect m_grabbedRect;
    Rect m_panelFrame;
    ScrollCaptureModel m_model;
    std::shared_ptr<ScrollStitching> m_stitching;
    FrameSourceMaker m_makeSource;
    ScrollCaptureLoop* m_loop = nullptr;
    WindowsAside m_windowsAside;
    WindowPtr<DrawView> m_frameWindow;
    WindowPtr<ScrollPanelView> m_panel;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace kelvra
