/*
 * Turns mouse, wheel, pinch and key input into moves, zooms, opacity changes and manager calls for
 * one pinned window. Nudges and zooms meet in setFrame, which converts to Qt's coordinates, and
 * frame reads back the newest place asked for, so quick steps add up before the window system
 * answers. Move and resize events settle those asks through noticeGeometry. Dragging goes round
 * this path: a press drops the open asks, and then the window system or a plain move carries the
 * window. Copying, saving, editing and closing go to the manager, which is held weakly.
 */
#include "app/Pin/PinPanel.h"

#include "app/Pin/ClosureMenuItem.h"
#include "app/Pin/PinContentView.h"
#include "app/Pin/PinPanelManager.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Window/WindowKind.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// The two factors undo each other (1.25 × 0.8 = 1), apart from the rounding of the size and the
// zoom limits.
constexpr double keyZoomIn = 1.25;
constexpr double keyZoomOut = 0.8;
// Zoom per wheel step: e^d with d = 0.01 per pixel of a touchpad, 0.1 per
// notch of a mouse wheel.
constexpr double perPixel = 0.01;
constexpr double perNotch = 0.1;
constexpr double notchAngle = 120;

// The vertical part of a wheel delta; with Alt held, X servers and Qt may
// report the wheel as horizontal.
int verticalPart(QPoint delta, bool alt) { return delta.y() != 0 ? delta.y() : (alt ? delta.x() : 0); }

} // namespace

// The members are set in the order the class declares them, so m_image already holds the picture
// when the base size and the view read it; the parameter has been moved from by then. A 600 × 400
// picture at scale 2 gets a base size of 300 × 200 points.
PinPanel::PinPanel(QImage image, double scale, PinPanelManager& manager)
    : m_image(std::move(image)),
      m_scale(scale),
      m_baseSize{m_image.width() / scale, m_image.height() / scale},
      m_manager(&manager),
      m_content(new PinContentView(m_image, this))
{
    applyWindowKind(*this, WindowKind::pin);
    setObjectName(QStringLiteral("PinPanel"));
    setWindowTitle(QStringLiteral("Kelvra Pin"));
    setFocusPolicy(Qt::StrongFocus);
}

PinPanel::~PinPanel() = default;

// Taken from the window's width, not from a stored factor, so rounding carries into the next step:
// a base width of 101 at 1.25 is 126.25, rounded to 126, which reads back as about 1.2475.
double PinPanel::zoom() const { return width() / m_baseSize.width; }

double PinPanel::limitedZoom(double wanted, Size baseSize)
{
    // With a base of 400 × 100 the floor is 32 / 100 = 0.32; with 1000 × 800 that would be 0.04,
    // so 0.1 holds; with 10 × 3 it is about 10.7, and the cap of 8, applied last, wins.
    const double lower = std::max(minimumZoom, minimumSide / std::min(baseSize.width, baseSize.height));
    return std::min(maximumZoom, std::max(wanted, lower));
}

Rect PinPanel::frame() const
{
    return CoordinateSpaces::fromQt(QRectF(m_asked.empty() ? geometry() : m_asked.back()));
}

void PinPanel::setFrame(const Rect& frame)
{
    const QRectF placed = CoordinateSpaces::toQt(frame);
    const QRect asked(int(std::lround(placed.x())), int(std::lround(placed.y())),
                      std::max(1, int(std::lround(placed.width()))), std::max(1, int(std::lround(placed.height()))));
    // A window not shown yet, or already there, hears nothing back.
    if (isVisible() && asked != geometry())
        m_asked.push_back(asked);
    // setGeometry can send its move and resize events before it returns; without the flag they
    // would settle the ask just queued, and the next nudge could start from a late report of an
    // older place.
    m_asking = true;
    setGeometry(asked);
    m_asking = false;
}

void PinPanel::noticeGeometry()
{
    // Qt reports the asked geometry at once; only the window system's own
    // reports settle an ask, each one every ask up to it. A report of no ask
    // (the window manager moved the window) leaves the asks alone: its own
    // report of the last ask is still to come.
    if (m_asking)
        return;
    const auto reported = std::find(m_asked.begin(), m_asked.end(), geometry());
    // After asks for x 101, 102 and 103, a report of 101 leaves two and frame still says 103; a
    // report of 103 clears all three.
    if (reported != m_asked.end())
        m_asked.erase(m_asked.begin(), reported + 1);
}

void PinPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    noticeGeometry();
}

void PinPanel::setZoom(double wanted, std::optional<Point> anchor)
{
    // An infinite or NaN request changes nothing; the comparisons in limitedZoom would otherwise
    // turn it into one of the limits.
    if (!std::isfinite(wanted))
        return;
    const double zoom = limitedZoom(wanted, m_baseSize);
    const Rect old = frame();
    const Point at = anchor.value_or(old.center());
    const double width = std::round(m_baseSize.width * zoom);
    const double height = std::round(m_baseSize.height * zoom);
    // The anchor's share of the old size is kept. For a window from x 100 to 300 doubled about x
    // 150, the share is 50 / 200 = 0.25, so the new left edge is 150 − 0.25 × 400 = 50.
    setFrame(Rect(at.x - (at.x - old.minX()) / old.width() * width,
                  at.y - (at.y - old.minY()) / old.height() * height, width, height));
}

void PinPanel::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, minimumOpacity, 1.0);
    setWindowOpacity(m_opacity);
}

bool PinPanel::clickThrough() const
{
    return windowHandle() && windowHandle()->flags().testFlag(Qt::WindowTransparentForInput);
}

void PinPanel::setClickThrough(bool on)
{
    // On the window alone: changing the widget's flags would hide it and
    // make its window anew.
    if (!windowHandle())
        create();
    windowHandle()->setFlag(Qt::WindowTransparentForInput, on);
}

bool PinPanel::showsActive() const { return m_content->isActive(); }

std::optional<Screen> PinPanel::screenRecord() const { return Screen::of(screen()); }

QMenu* PinPanel::contextMenu()
{
    // The menu has no tie to the pin's lifetime, so its items hold the pin weakly and do nothing
    // once it is gone.
    const QPointer<PinPanel> self(this);
    const auto onPin = [self](void (PinPanelManager::*action)(PinPanel&)) {
        return [self, action] {
            if (self && self->m_manager)
                (self->m_manager->*action)(*self);
        };
    };
    const auto item = [](QMenu* menu, const QString& title, const QKeySequence& key, std::function<void()> run) {
        menu->addAction(new ClosureMenuItem(title, key, std::move(run), menu));
    };

    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("PinMenu"));
    item(menu, QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), onPin(&PinPanelManager::copy));
    item(menu, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), onPin(&PinPanelManager::save));
    item(menu, QStringLiteral("Save As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), onPin(&PinPanelManager::saveAs));
    item(menu, QStringLiteral("Edit"), QKeySequence(Qt::CTRL | Qt::Key_E), onPin(&PinPanelManager::edit));
    menu->addSeparator();
    item(menu, QStringLiteral("Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0), [self] {
        if (self)
            self->setZoom(1);
    });
    QMenu* opacity = menu->addMenu(QStringLiteral("Opacity"));
    for (const int percent : {100, 75, 50, 25}) {
        auto* choice = new ClosureMenuItem(QString::number(percent) + QLatin1Char('%'), QKeySequence(), [self, percent] {
            if (self)
                self->setOpacity(percent / 100.0);
        }, opacity);
        choice->setCheckable(true);
        // Rounded to whole percent, so an opacity reached by wheel steps can still match; at 60 %
        // no choice is checked.
        choice->setChecked(std::lround(m_opacity * 100) == percent);
        opacity->addAction(choice);
    }
    item(menu, QStringLiteral("Click Through"), QKeySequence(), [self] {
        if (!self)
            return;
        // From here on the pin gets no right clicks, so this menu cannot undo the choice; the
        // toast says where to.
        self->setClickThrough(true);
        if (self->m_manager)
            self->m_manager->showClickThroughToast(*self);
    });
    menu->addSeparator();
    item(menu, QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), [self] {
        if (self && self->m_manager)
            self->m_manager->close(*self);
    });
    item(menu, QStringLiteral("Close All"), QKeySequence(), [self] {
        if (self && self->m_manager)
            self->m_manager->closeAll();
    });
    return menu;
}

bool PinPanel::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture gives a change, not a factor: a value of 0.1 zooms by 1.1 around the
            // gesture's position.
            zoomBy(1 + gesture->value(), globalPoint(gesture->globalPosition()));
            return true;
        }
    }
    return QWidget::event(event);
}

void PinPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange)
        m_content->setActive(windowHandle() && windowHandle()->isActive());
    QWidget::changeEvent(event);
}

void PinPanel::resizeEvent(QResizeEvent* event)
{
    // The view is sized first, because the outline used on the next line is computed from the
    // view's size.
    m_content->setGeometry(rect());
    shapeToOutline();
    noticeGeometry();
    QWidget::resizeEvent(event);
}

void PinPanel::showEvent(QShowEvent* event)
{
    // A compositor may have come or gone since the last show.
    shapeToOutline();
    QWidget::showEvent(event);
}

void PinPanel::shapeToOutline()
{
    if (m_content->radii().isZero())
        clearMask();
    else
        shapeToSurface(*this, m_content->outline());
}

void PinPanel::focusPin()
{
    raise();
    activateWindow();
}

void PinPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        focusPin();
        // The window is where the user sees it, whatever was asked before.
        m_asked.clear();
        m_press = Press{event->globalPosition().toPoint(), pos(), false};
    } else if (event->button() == Qt::RightButton) {
        focusPin();
        QMenu* menu = contextMenu();
        // The menu has no parent and popup returns at once, so the menu has to delete itself on
        // closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPosition().toPoint());
    }
    event->accept();
}

void PinPanel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_press || !event->buttons().testFlag(Qt::LeftButton))
        return;
    // The window manager moves the window from the first movement while
    // the button is down (asked then, a quick click never leaves it in a
    // move; it moves from where the pointer is now, so the window does not
    // move before). Without one the window follows the pointer itself.
    if (!m_press->byHand) {
        if (windowHandle() && windowHandle()->startSystemMove()) {
            m_press.reset();
            return;
        }
        // Remembered for the rest of the drag, so later movements do not ask for a system move
        // again.
        m_press->byHand = true;
    }
    // Counted from the press, not from the last event, so no error builds up: with the press at
    // (500, 300), the window then at (400, 200) and the pointer now at (530, 310), the window goes
    // to (430, 210).
    move(m_press->windowAt + (event->globalPosition().toPoint() - m_press->pointerAt));
}

void PinPanel::mouseReleaseEvent(QMouseEvent* event)
{
    m_press.reset();
    event->accept();
}

void PinPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_press.reset();
    if (event->button() == Qt::LeftButton && m_manager)
        m_manager->close(*this);
    event->accept();
}

void PinPanel::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    // One mouse notch gives 120 / 120 × 0.1 = 0.1; 20 touchpad pixels give 0.2.
    double d = event->pixelDelta().isNull() ? verticalPart(event->angleDelta(), alt) / notchAngle * perNotch
                                            : verticalPart(event->pixelDelta(), alt) * perPixel;
    // The wheel turned away from the user zooms in, whichever way the
    // desktop scrolls content.
    if (event->inverted())
        d = -d;
    if (d == 0)
        return;
    // Opacity adds the step, while zoom multiplies by e^d, so equal steps back and forth cancel
    // out apart from rounding and limits; a step of 0.1 zooms by about 1.105.
    if (alt)
        setOpacity(m_opacity + d);
    else
        zoomBy(std::exp(d), globalPoint(event->globalPosition()));
}

void PinPanel::keyPressEvent(QKeyEvent* event)
{
    const bool handled = event->modifiers().testFlag(Qt::ControlModifier) ? commandKey(*event) : plainKey(*event);
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool PinPanel::commandKey(const QKeyEvent& event)
{
    // Without the manager no Ctrl key is taken, the zoom keys included.
    if (!m_manager)
        return false;
    switch (event.key()) {
    case Qt::Key_C:
        m_manager->copy(*this);
        return true;
    case Qt::Key_S:
        if (event.modifiers().testFlag(Qt::ShiftModifier))
            m_manager->saveAs(*this);
        else
            m_manager->save(*this);
        return true;
    case Qt::Key_W:
        m_manager->close(*this);
        return true;
    case Qt::Key_E:
        m_manager->edit(*this);
        return true;
    case Qt::Key_0:
        setZoom(1);
        return true;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        zoomBy(keyZoomIn, std::nullopt);
        return true;
    case Qt::Key_Minus:
        zoomBy(keyZoomOut, std::nullopt);
        return true;
    default:
        return false;
    }
}

bool PinPanel::plainKey(const QKeyEvent& event)
{
    const double step = event.modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    switch (event.key()) {
    case Qt::Key_Left:
        moveBy(-step, 0);
        return true;
    case Qt::Key_Right:
        moveBy(step, 0);
        return true;
    case Qt::Key_Down:
        // Frames have y up, so moving down is negative.
        moveBy(0, -step);
        return true;
    case Qt::Key_Up:
        moveBy(0, step);
        return true;
    case Qt::Key_Escape:
        if (m_manager)
            m_manager->close(*this);
        return true;
    default:
        return false;
    }
}

void PinPanel::moveBy(double dx, double dy) { setFrame(frame().offsetBy(dx, dy)); }

void PinPanel::zoomBy(double factor, std::optional<Point> anchor) { setZoom(zoom() * factor, anchor); }

Point PinPanel::globalPoint(QPointF qtGlobal) { return CoordinateSpaces::fromQt(qtGlobal); }

} // namespace kelvra
