#pragma once

#include "platform/Capture/DisplaySnapshot.h"
#include "platform/Screen/Screen.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;

namespace kelvra {

class CaptureOverlayView;

// Shows one display's frozen picture pixel for pixel, with the overlay view
// filling it on top. The picture never changes.
class CaptureOverlayContainer final : public QWidget {
    Q_OBJECT

public:
    // Takes the overlay view as its only child.
    CaptureOverlayContainer(DisplaySnapshot snapshot, CaptureOverlayView* overlay);

    CaptureOverlayView& overlay() const { return *m_overlay; }
    const DisplaySnapshot& snapshot() const { return m_snapshot; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Maps the pages of the window's buffer the painter draws into, once
    // for each buffer.
    void prefaultWindowBuffer(QPainter& painter);

    DisplaySnapshot m_snapshot;
    // The snapshot's pixels read as opaque RGB (the snapshot is opaque):
    // the same bytes, not a copy, so a repaint is a plain copy of the dirty
    // pixels into the window's buffer, never a conversion.
    QImage m_picture;
    CaptureOverlayView* m_overlay;
    // The buffer prefaultWindowBuffer() last mapped.
    const uchar* m_prefaulted = nullptr;
    bool m_shown = false;
};

// The window over one whole display during a capture: above everything
// else (panels and full-screen windows included), frameless, opaque black,
// tracking the mouse. It turns Escape into a cancel of the whole capture and
// hands every other key to its overlay view.
class CaptureOverlayWindow final : public QWidget {
    Q_OBJECT

public:
    // Covers the screen's frame. The window keeps that frame when the screen
    // goes away during the capture.
    explicit CaptureOverlayWindow(const Screen& screen);

    std::function<void()> onCancel;

    // The content: the container becomes the window's only child and fills
    // it.
    void setContainer(CaptureOverlayContainer* container);
    CaptureOverlayContainer* container() const { return m_container; }
    const Screen& screen() const { return m_screen; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Screen m_screen;
    CaptureOverlayContainer* m_container = nullptr;
};

} // namespace kelvra
