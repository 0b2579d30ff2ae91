#include "app/Capture/CaptureOverlayWindow.h"

#include "app/Capture/CaptureOverlayView.h"
#include "core/Settings/KeyTable.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Window/WindowKind.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <cmath>

namespace kelvra {

namespace {

constexpr std::uint32_t escapeKeyCode = 53;

// The same pixels as an opaque image; a picture of another format is
// converted once here, never per paint.
QImage opaqueView(const QImage& image)
{
    if (image.isNull())
        return {};
    if (image.format() == QImage::Format_RGB32)
        return image;
    if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32)
        return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

CaptureOverlayContainer::CaptureOverlayContainer(DisplaySnapshot snapshot, CaptureOverlayView* overlay)
    : m_snapshot(std::move(snapshot)), m_picture(opaqueView(m_snapshot.image)), m_overlay(overlay)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    const Rect& frame = m_snapshot.screen.frame;
    resize(int(std::lround(frame.width())), int(std::lround(frame.height())));
    m_overlay->setParent(this);
    m_overlay->setGeometry(rect());
    m_overlay->show();
}

void CaptureOverlayContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

void CaptureOverlayContainer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QTransform toDevice = painter.combinedTransform();
    const QRect devicePixels = toDevice.mapRect(QRectF(rect())).toAlignedRect();
    if (toDevice.type() <= QTransform::TxScale && devicePixels.size() == m_picture.size()) {
        // Pixel for pixel: copy each dirty rectangle's device pixels, from
        // the form of the picture (the same bytes) that the window's buffer
        // has, so that the copy is a plain copy of rows.
        const auto* buffer = dynamic_cast<const QImage*>(painter.device());
        const QImage& picture = buffer && buffer->format() == m_snapshot.image.format() ? m_snapshot.image : m_picture;
        painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
        for (const QRect& dirty : event->region()) {
            const QRect pixels = toDevice.mapRect(QRectF(dirty)).toAlignedRect() & picture.rect();
            if (pixels.isEmpty())
                continue;
            // A clip of one rectangle: within a clip of many (the dirty
            // region) Qt copies span by span instead of row by row.
            painter.setClipRect(pixels);
            painter.drawImage(pixels.topLeft(), picture, pixels);
        }
        return;
    }
    // A picture of another size than the display (a screen that changed
    // under the capture): stretched, with hard-edged pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(rect()), m_picture);
}

CaptureOverlayWindow::CaptureOverlayWindow(const Screen& screen) : m_screen(screen)
{
    applyWindowKind(*this, WindowKind::shieldingOverlay);
    setAttribute(Qt::WA_NoSystemBackground);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    if (screen.qtScreen) {
        create();
        windowHandle()->setScreen(screen.qtScreen);
    }
    setGeometry(CoordinateSpaces::toQt(screen.frame).toAlignedRect());
}

void CaptureOverlayWindow::setContainer(CaptureOverlayContainer* container)
{
    m_container = container;
    container->setParent(this);
    container->setGeometry(rect());
    container->show();
}

void CaptureOverlayWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_container)
        m_container->setGeometry(rect());
}

bool CaptureOverlayWindow::focusNextPrevChild(bool) { return false; }

void CaptureOverlayWindow::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (KeyTable::keyCodeForQtKey(event->keyCombination()) == escapeKeyCode) {
        // A copy: cancelling closes this window.
        const auto cancel = onCancel;
        if (cancel)
            cancel();
        return;
    }
    if (m_container)
        m_container->overlay().keyDown(event);
}

} // namespace kelvra
