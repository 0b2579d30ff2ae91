#include "app/Capture/CaptureOverlayWindow.h"

#include "app/Capture/CaptureOverlayView.h"
#include "app/Capture/PicturePixels.h"
#include "app/Support/Scheduler.h"
#include "core/Settings/KeyTable.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Window/WindowKind.h"
#include "support/Prefault.h"

#include <QKeyEvent>
#include <QPaintEngine>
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
    // The dim outside the hole goes on with the picture, in one pass.
    m_overlay->dim().setPlainDimBeneath(true);
    // So does the crosshair, where no layer between paints.
    m_overlay->setCrosshairWithPicture(true);
}

void CaptureOverlayContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

void CaptureOverlayContainer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    prefaultWindowBuffer(painter);
    if (!m_shown) {
        // The first paint comes as X maps the window. A jump of the pointer
        // around then may never reach the window as motion: until one
        // does, the view asks X where the pointer is a few times.
        m_shown = true;
        for (const double seconds : {0.0, 0.25, 0.5, 1.0})
            Scheduler::main().after(seconds, this, [this] { m_overlay->followPointer(); });
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        m_overlay->dim().paintPlainDim(painter, event->region());
        m_overlay->paintCrosshairWithPicture(painter);
        return;
    }
    const QTransform toDevice = painter.combinedTransform();
    const QRect devicePixels = toDevice.mapRect(QRectF(rect())).toAlignedRect();
    if (toDevice.type() <= QTransform::TxScale && toDevice.m11() == toDevice.m22() &&
        devicePixels.size() == m_picture.size()) {
        // Pixel for pixel, dimmed on the way and with the crosshair where
        // nothing lies between: each dirty pixel is written once, a copy of
        // the picture's (the same bytes as the window's buffer has, never a
        // conversion). Where a layer above covers it with opaque pixels, not
        // at all.
        const QRegion region =
            event->region() - m_overlay->opaqueCover().translated(m_overlay->geometry().topLeft());
        // The lines are in the view's pixels: the picture's where it lies
        // at the top left, as it always does.
        const bool atOrigin = m_overlay->pos().isNull();
        const std::vector<PicturePixels::Line> lines =
            atOrigin ? m_overlay->crosshairWithPicture(toDevice.m11()) : std::vector<PicturePixels::Line>();
        const bool laid = m_overlay->dim().paintPictureDimmed(painter, m_picture, toDevice.m11(), region, lines);
        if (!laid || !atOrigin)
            m_overlay->paintCrosshairWithPicture(painter);
        return;
    }
    // A picture of another size than the display (a screen that changed
    // under the capture): stretched, with hard-edged pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(rect()), m_picture);
    m_overlay->dim().paintPlainDim(painter, event->region());
    m_overlay->paintCrosshairWithPicture(painter);
}

void CaptureOverlayContainer::prefaultWindowBuffer(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || !engine->paintDevice() || engine->paintDevice()->devType() != QInternal::Image)
        return;
    const auto* buffer = static_cast<const QImage*>(engine->paintDevice());
    if (buffer->constBits() == m_prefaulted)
        return;
    // A new window's buffer is fresh memory, written whole by the first
    // paint: the display's size in page faults, on the way to the first
    // picture the user sees.
    m_prefaulted = buffer->constBits();
    prefaultForWriting(buffer->constBits(), std::size_t(buffer->sizeInBytes()));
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
