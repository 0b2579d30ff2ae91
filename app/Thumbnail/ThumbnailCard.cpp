/*
 * Shows one capture as a small floating window, sized to the picture's shape, and hands what the
 * user asks of it to the ThumbnailCardManager. Controls and menu items reach the manager through
 * the closures action() builds, and the timeout reaches it through the card's own timer. The
 * manager pointer is tested before each use, so without one these requests do nothing. Frames come
 * in and go out as Rect and are converted to Qt's coordinates only at the window.
 */
#include "app/Thumbnail/ThumbnailCard.h"

#include "app/Pin/ClosureMenuItem.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "app/Thumbnail/ThumbnailControls.h"
#include "app/Thumbnail/ThumbnailView.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Window/WindowKind.h"

#include <QMenu>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

QRect qtGeometry(const Rect& frame)
{
    const QRectF placed = CoordinateSpaces::toQt(frame);
    // Width and height are held to at least 1, so a very thin frame doesn't round to an empty
    // rectangle.
    return QRect(int(std::lround(placed.x())), int(std::lround(placed.y())),
                 std::max(1, int(std::lround(placed.width()))), std::max(1, int(std::lround(placed.height()))));
}

} // namespace

// The factor k is the tighter of the two fits, capped at 1 so that a small capture is never
// enlarged. With k = 0.2, a capture of 1000 × 2 points gives a picture of 200 × 0.4 and a window
// of 200 × 1, as the side that rounds to 0 is raised to 1.
ThumbnailCard::Sizes ThumbnailCard::sizesFor(Size points)
{
    const double k = std::min({largestPicture.width / points.width, largestPicture.height / points.height, 1.0});
    const Size picture{points.width * k, points.height * k};
    // The picture's own shape, to the whole point: a portrait or a wide
    // capture gets a card of its shape, not bars of background in a card of
    // a fixed least size. std::round rounds halves away from zero.
    const Size window{std::max(1.0, std::round(picture.width)), std::max(1.0, std::round(picture.height))};
    return {picture, window};
}

// Pixels divided by the scale give points: 800 pixels at scale 2 count as 400. The view is built
// from m_sizes.picture, so m_sizes must stay declared before m_view in the class.
ThumbnailCard::ThumbnailCard(const CaptureResult& result, ThumbnailCardManager& manager, int timeout)
    : m_image(result.image),
      m_scale(result.scale),
      m_sourceRect(result.sourceRect),
      m_home(result.screen),
      m_timeout(timeout),
      m_sizes(sizesFor(Size{result.image.width() / result.scale, result.image.height() / result.scale})),
      m_manager(&manager),
      m_view(new ThumbnailView(result.image, m_sizes.picture, this))
{
    if (!result.standalone)
        m_display = ThumbnailDisplay{result.displayImage, result.selection, result.measurements, result.shape};
    applyWindowKind(*this, WindowKind::panel);
    setObjectName(QStringLiteral("ThumbnailCard"));
    setWindowTitle(QStringLiteral("Kelvra Thumbnail"));
    resize(int(m_sizes.window.width), int(m_sizes.window.height));
    m_view->setGeometry(rect());
    m_view->setCard(this);
    m_view->controls().setActions({action(&ThumbnailCardManager::copy), action(&ThumbnailCardManager::save),
                                   action(&ThumbnailCardManager::pin), action(&ThumbnailCardManager::closeCard)});
    startTimer();
}

ThumbnailCard::~ThumbnailCard() { m_timer.cancel(); }

std::optional<Screen> ThumbnailCard::homeScreen() const
{
    return m_manager ? m_manager->liveScreen(m_home) : std::nullopt;
}

void ThumbnailCard::startTimer()
{
    // A timeout below 1 means none: the card stays until something else closes it.
    if (m_timeout < 1)
        return;
    // Dropping the pending run first makes a second call start the full timeout again.
    m_timer.cancel();
    m_timer = Scheduler::main().after(m_timeout, this, [this] {
        if (m_manager)
            m_manager->close(*this, true);
    });
}

void ThumbnailCard::stopTimer() { m_timer.cancel(); }

// Leaves the card where the move had got to, not at its target.
void ThumbnailCard::stopMove()
{
    if (m_move) {
        m_move->stop();
        m_move->deleteLater();
    }
}

void ThumbnailCard::moveTo(const Rect& frame, double seconds, QEasingCurve curve)
{
    // A move still running would go on writing its own geometry over the new one, even after an
    // immediate jump.
    stopMove();
    const QRect target = qtGeometry(frame);
    if (seconds <= 0 || !isVisible()) {
        setGeometry(target);
        return;
    }
    auto* move = new QPropertyAnimation(this, "geometry", this);
    move->setDuration(int(std::lround(seconds * 1000)));
    move->setEasingCurve(curve);
    // Starting from the present place lets a card redirected in mid-move carry on without a jump.
    move->setStartValue(geometry());
    move->setEndValue(target);
    move->start(QAbstractAnimation::DeleteWhenStopped);
    m_move = move;
}

std::function<void()> ThumbnailCard::action(void (ThumbnailCardManager::*run)(ThumbnailCard&))
{
    // The guarded pointer lets a closure outlive the card, in a menu still open for example, and
    // then do nothing.
    return [self = QPointer<ThumbnailCard>(this), run] {
        if (self && self->m_manager)
            (self->m_manager->*run)(*self);
    };
}

// During an animated move this is the place reached so far, not the target.
Rect ThumbnailCard::frame() const { return CoordinateSpaces::fromQt(QRectF(geometry())); }

// The menu is made without a parent, so the caller has to delete it; its items go with it.
QMenu* ThumbnailCard::contextMenu()
{
    auto* menu = new QMenu();
    const auto item = [&](const QString& title, const QKeySequence& key, void (ThumbnailCardManager::*run)(ThumbnailCard&)) {
        menu->addAction(new ClosureMenuItem(title, key, action(run), menu));
    };
    item(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), &ThumbnailCardManager::copy);
    item(QStringLiteral("Copy Text"), QKeySequence(), &ThumbnailCardManager::copyText);
    item(QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), &ThumbnailCardManager::save);
    item(QStringLiteral("Save As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &ThumbnailCardManager::saveAs);
    menu->addSeparator();
    item(QStringLiteral("Edit"), QKeySequence(Qt::CTRL | Qt::Key_E), &ThumbnailCardManager::edit);
    item(QStringLiteral("Pin to Screen"), QKeySequence(Qt::CTRL | Qt::Key_P), &ThumbnailCardManager::pin);
    menu->addSeparator();
    item(QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), &ThumbnailCardManager::closeCard);
    // Takes the manager itself and not action(), since closeAll() needs no card.
    menu->addAction(new ClosureMenuItem(QStringLiteral("Close All"), QKeySequence(),
                                        [manager = m_manager] {
                                            if (manager)
                                                manager->closeAll();
                                        },
                                        menu));
    return menu;
}

void ThumbnailCard::setControlsVisible(bool visible) { m_view->setControlsVisible(visible); }

void ThumbnailCard::showEvent(QShowEvent* event)
{
    // A compositor may have come or gone since the last show.
    QPainterPath outline;
    // The outline is taken from the size at this moment, so it is made anew at each show.
    outline.addRoundedRect(QRectF(rect()), ThumbnailView::cornerRadius, ThumbnailView::cornerRadius);
    shapeToSurface(*this, outline);
    QWidget::showEvent(event);
}

} // namespace kelvra
