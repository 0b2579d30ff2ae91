/*
 * Paints a card's picture and turns pointer, drag and swipe input into calls on the card and its
 * manager. The picture is scaled once and baked into two cached card images, of which paintEvent
 * picks one depending on whether the controls cast a shadow. A left press either becomes a click,
 * which closes the card and opens the editor, or passes the drag distance and becomes a file drag.
 * m_dragging keeps the hover alive during that drag, and m_restFrame is set only while a swipe is
 * under way.
 */
#include "app/Thumbnail/ThumbnailView.h"

#include "app/Support/CapsuleSurface.h"
#include "app/Support/Theme.h"
#include "app/Support/Tooltip.h"
#include "app/Support/WindowFade.h"
#include "app/Thumbnail/ThumbnailCard.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "app/Thumbnail/ThumbnailControls.h"

#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QUrl>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace kelvra {

namespace {

QImage scaledOnce(const QImage& image, Size size)
{
    // Made for the densest screen there is, so the picture stays sharp on
    // whichever screen the card ends up.
    qreal ratio = 1;
    for (const QScreen* screen : QGuiApplication::screens())
        ratio = std::max(ratio, screen->devicePixelRatio());
    // At least one pixel each way, so a very thin picture never scales to an empty image. For 220
    // by 150 points with screens of ratio 1 and 2, this gives 440 by 300.
    const QSize pixels(std::max(1, int(std::lround(size.width * ratio))),
                       std::max(1, int(std::lround(size.height * ratio))));
    QImage scaled = image.size() == pixels ? image
                                           : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

Qt::DropAction runQDrag(QWidget& source, QMimeData* payload, const QPixmap& picture)
{
    // The drag takes ownership of the payload. exec returns only after the drop, and events run
    // meanwhile, so the source may be gone by then.
    auto* drag = new QDrag(&source);
    drag->setMimeData(payload);
    drag->setPixmap(picture);
    // The picture shows the whole view, so using the pointer's place in the view as hot spot keeps
    // the picture under the pointer where the card was.
    drag->setHotSpot(source.mapFromGlobal(QCursor::pos()));
    return drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace

ThumbnailView::ThumbnailView(const QImage& image, Size imageSize, QWidget* parent)
    : QWidget(parent),
      m_imageSize(imageSize),
      m_picture(scaledOnce(image, imageSize)),
      m_controls(new ThumbnailControls(this)),
      m_controlsOpacity(new QGraphicsOpacityEffect(m_controls)),
      m_runDrag(runQDrag)
{
    // paintEvent replaces the pixels of the whole view, so no background needs to be drawn first.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // The cards sit at the bottom of the screen: tooltips open above.
    setTooltipEdge(*m_controls, TooltipEdge::above);
    m_controlsOpacity->setOpacity(0);
    m_controls->setGraphicsEffect(m_controlsOpacity);
    // Hidden while faded out, so its buttons take no click then.
    m_controls->hide();
}

// The pending end of a swipe calls back into this view.
ThumbnailView::~ThumbnailView() { m_swipeSilence.cancel(); }

QRect ThumbnailView::pictureRect() const
{
    // The origin is rounded to whole points and the far edges are widened outwards. A picture
    // 123.75 high in a view 124 high starts at round(0.125) = 0 and covers all 124, leaving no
    // strip of background.
    const double x = std::round((width() - m_imageSize.width) / 2);
    const double y = std::round((height() - m_imageSize.height) / 2);
    return QRectF(x, y, m_imageSize.width, m_imageSize.height).toAlignedRect();
}

QRect ThumbnailView::controlsRect(QSize card)
{
    // On a card narrower than the row (a portrait capture's) the buttons
    // stand in columns, with a little of the card on either side; on one
    // too low for them they keep to its top.
    const QSize row = ThumbnailControls::sizeFor(ThumbnailControls::columnsFor(card.width() - 2 * controlsBottom));
    return QRect(int(std::lround((card.width() - row.width()) / 2.0)),
                 std::max(0, card.height() - controlsBottom - row.height()), row.width(), row.height());
}

void ThumbnailView::placeControls()
{
    // Must be given the same width as controlsRect uses, or the buttons would be laid out in a
    // different number of columns than their rectangle was sized for.
    m_controls->fitWidth(width() - 2 * controlsBottom);
    m_controls->setGeometry(controlsRect(size()));
}

void ThumbnailView::resizeEvent(QResizeEvent* event)
{
    placeControls();
    QWidget::resizeEvent(event);
}

void ThumbnailView::setControlsVisible(bool visible)
{
    m_controlsVisible = visible;
    if (m_controlsFade)
        m_controlsFade->stop();
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(int(controlsFadeSeconds * 1000));
    // Starts from the present opacity, so a fade reversed halfway turns back without a jump.
    fade->setStartValue(m_controlsOpacity->opacity());
    fade->setEndValue(visible ? 1.0 : 0.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_controlsOpacity->setOpacity(value.toDouble());
        // This view paints the controls' shadow at the same opacity, so it has to repaint with
        // them.
        update();
    });
    // Reads the latest wish when the fade ends: a fade out hides the controls only then, while a
    // fade in needs them shown before it starts.
    connect(fade, &QVariantAnimation::finished, this, [this] { m_controls->setVisible(m_controlsVisible); });
    if (visible)
        m_controls->show();
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    m_controlsFade = fade;
}

void ThumbnailView::paintCard(QPainter& painter, bool withBorder) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The clip rounds off the picture's corners and is lifted again before the border is drawn, so
    // it does not cut into the border's smooth edge.
    painter.save();
    painter.setClipPath(card);
    painter.fillPath(card, Theme::panel());
    painter.drawImage(QRectF(pictureRect()), m_picture);
    painter.restore();
    if (withBorder)
        paintBorder(painter);
}

void ThumbnailView::paintBorder(QPainter& painter) const
{
    // The border lies inside the bounds: its middle half a point in.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

void ThumbnailView::updateCardCache()
{
    // A cached image is valid for one pixel size and one ratio. A view of 220 by 150 needs 440 by
    // 300 at ratio 2, so moving to a screen of ratio 1 renders both images again.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    if (m_cardAtRest.size() == pixels && m_cardAtRest.devicePixelRatio() == ratio)
        return;
    const auto render = [&](bool withBorder) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels; those outside the rounded corners are not painted
        // and must be transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintCard(painter, withBorder);
        return image;
    };
    m_cardAtRest = render(true);
    // This one has no border, because the shadow has to be painted between the card and its
    // border.
    m_cardUnderShadow = render(false);
}

void ThumbnailView::paintEvent(QPaintEvent*)
{
    // The rounded fill, its clip and the border cost far more than the
    // picture itself: they are drawn once per size and screen density, and
    // a paint copies them, corners and all, over whatever was there.
    updateCardCache();
    QPainter painter(this);
    // Source mode copies the transparency too, so the clear corners replace old pixels where
    // blending would leave them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const bool shadowed = m_controls->isVisible() && m_controlsOpacity->opacity() > 0;
    painter.drawImage(QPointF(0, 0), shadowed ? m_cardUnderShadow : m_cardAtRest);
    if (!shadowed)
        return;
    // The control row's shadow falls on the card, as light as the row, and
    // under the border.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(card);
    painter.setOpacity(m_controlsOpacity->opacity());
    CapsuleSurface::paintShadow(painter, QRectF(m_controls->geometry()));
    painter.setOpacity(1);
    // The clip was for the shadow alone, which would otherwise spill past the rounded corners.
    painter.setClipping(false);
    paintBorder(painter);
}

void ThumbnailView::enterEvent(QEnterEvent* event)
{
    if (m_card && m_card->manager())
        m_card->manager()->setHovered(m_card);
    QWidget::enterEvent(event);
}

void ThumbnailView::leaveEvent(QEvent* event)
{
    // A drag of this card leaves it at once; its hover lasts until the drop.
    if (!m_dragging && m_card && m_card->manager())
        m_card->manager()->setHovered(nullptr);
    QWidget::leaveEvent(event);
}

void ThumbnailView::mousePressEvent(QMouseEvent* event)
{
    if (!m_card)
        return;
    if (event->button() == Qt::LeftButton) {
        m_downAt = event->position();
        m_dragging = false;
    } else if (event->button() == Qt::RightButton) {
        QMenu* menu = m_card->contextMenu();
        // The caller owns the menu, and popup returns at once, so the menu has to delete itself
        // when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPosition().toPoint());
    }
}

void ThumbnailView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_card || !m_downAt || m_dragging)
        return;
    // Measured from the press and not from the last event, so a slow movement adds up to a drag as
    // well.
    const QPointF moved = event->position() - *m_downAt;
    if (std::hypot(moved.x(), moved.y()) <= dragDistance)
        return;
    startDrag();
}

void ThumbnailView::startDrag()
{
    ThumbnailCardManager* manager = m_card->manager();
    if (!manager)
        return;
    // Without a file nothing happens; the next movement asks again.
    const std::optional<QString> file = manager->dragFile(*m_card);
    if (!file)
        return;
    // Set before the drag runs, because leaveEvent and the manager's hover check read it while the
    // pointer is away from the card.
    m_dragging = true;
    m_card->stopTimer();
    QMimeData* payload = dragPayload(*file);
    const QPixmap picture = grab();
    fadeWindow(*m_card, draggedOpacity, 0.25);
    // The card, and this view with it, can be destroyed while the drag runs its events; nothing of
    // the view may be touched then.
    const QPointer<ThumbnailView> self(this);
    const Qt::DropAction action = m_runDrag(*this, payload, picture);
    if (self)
        dragEnded(action);
}

void ThumbnailView::dragEnded(Qt::DropAction action)
{
    // The press ends with the drag, so a later movement or release must not act on it.
    m_dragging = false;
    m_downAt.reset();
    ThumbnailCardManager* manager = m_card ? m_card->manager() : nullptr;
    if (!manager)
        return;
    // An accepted drop closes the card. The file stays in the drag folder, since the receiver may
    // still have to read it through its URL.
    if (action != Qt::IgnoreAction) {
        manager->close(*m_card, false);
        return;
    }
    fadeWindow(*m_card, 1, 0.25);
    // leaveEvent held back during the drag, so the hover is ended here, which also asks for the
    // auto-close timer again.
    manager->setHovered(nullptr);
}

QMimeData* ThumbnailView::dragPayload(const QString& path)
{
    auto* payload = new QMimeData;
    // The payload offers the file by URL and, if it can be read, its bytes as image data for
    // receivers that take no files.
    payload->setUrls({QUrl::fromLocalFile(path)});
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        const bool png = QFileInfo(path).suffix() == QLatin1String("png");
        payload->setData(png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"), bytes);
    }
    return payload;
}

void ThumbnailView::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before m_downAt is cleared. A press that turned into a drag is not a click, nor
    // is a release without a press on this view.
    const bool click = event->button() == Qt::LeftButton && m_downAt && !m_dragging;
    if (event->button() == Qt::LeftButton)
        m_downAt.reset();
    if (!click || !m_card || !m_card->manager())
        return;
    const QPointer<ThumbnailCard> card = m_card;
    ThumbnailCardManager* manager = card->manager();
    manager->close(*card, false);
    // The closed card is still alive while it fades, and the weak pointer covers the case that it
    // is not.
    if (card && manager->onEdit)
        manager->onEdit(*card);
}

void ThumbnailView::wheelEvent(QWheelEvent* event)
{
    // A mouse wheel (no pixel deltas and no phases) never moves the card; a
    // touchpad's gesture may begin and end without a delta.
    if ((event->pixelDelta().isNull() && event->phase() == Qt::NoScrollPhase) || !m_card) {
        event->ignore();
        return;
    }
    event->accept();
    // Fingers moving right count positive.
    const double distance = event->inverted() ? event->pixelDelta().x() : -event->pixelDelta().x();
    switch (event->phase()) {
    case Qt::ScrollBegin:
        m_swipe = 0;
        // Later movements are measured from this frame, and the card returns to it if the swipe
        // falls short.
        m_restFrame = m_card->frame();
        return;
    case Qt::ScrollUpdate:
        if (m_restFrame)
            swipeBy(distance);
        return;
    case Qt::ScrollEnd:
        endSwipe(false);
        return;
    // Momentum comes after the fingers have lifted and ScrollEnd has settled the swipe, so it must
    // not move the card.
    case Qt::ScrollMomentum:
        return;
    case Qt::NoScrollPhase:
        // X's smooth scrolling: horizontal events make one swipe, ended by
        // a short silence.
        if (event->pixelDelta().x() == 0)
            return;
        // Without phases there is no begin event, so the first horizontal movement opens the
        // swipe.
        if (!m_restFrame) {
            m_swipe = 0;
            m_restFrame = m_card->frame();
        }
        swipeBy(distance);
        // Each event puts the end off again, so the swipe ends only after a full pause.
        m_swipeSilence.cancel();
        m_swipeSilence = Scheduler::main().after(swipeSilenceSeconds, this, [this] { endSwipe(false); });
        return;
    }
}

void ThumbnailView::swipeBy(double distance)
{
    // The card never goes left of its rest frame, and surplus movement is not remembered: 50 right
    // and 80 left give 0, and 10 right then moves it to 10 at once.
    m_swipe = std::max(0.0, m_swipe + distance);
    m_card->moveTo(m_restFrame->offsetBy(m_swipe, 0));
    // At 60 points the opacity is 1 - 60 / 200 = 0.7; from 140 on it stays at 0.3, so the card
    // remains visible.
    fadeWindow(*m_card, std::max(0.3, 1 - m_swipe / 200), 0);
}

void ThumbnailView::endSwipe(bool cancelled)
{
    m_swipeSilence.cancel();
    if (!m_restFrame || !m_card)
        return;
    // Taking the frame out marks the swipe as over, so a second end finds none and returns above.
    const Rect rest = *std::exchange(m_restFrame, std::nullopt);
    ThumbnailCardManager* manager = m_card->manager();
    if (m_swipe > swipeDismissal && !cancelled && manager) {
        // The card slides on to the right from where the fingers left it, not from its rest frame.
        manager->close(*m_card, true);
        return;
    }
    m_card->moveTo(rest, swipeReturnSeconds);
    fadeWindow(*m_card, 1, swipeReturnSeconds);
}

} // namespace kelvra
