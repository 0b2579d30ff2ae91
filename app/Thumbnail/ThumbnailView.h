#pragma once

#include "app/Support/Scheduler.h"
#include "core/Geometry/Rect.h"
#include "core/Geometry/Size.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QMimeData;
class QPainter;
class QVariantAnimation;

namespace kelvra {

class ThumbnailCard;
class ThumbnailControls;

// The content of a thumbnail card: a rounded dark card showing the capture,
// with a row of buttons that fades in while the card is hovered. It turns
// the pointer into the card's gestures: entering and leaving start and end
// the hover, a click opens the capture in the editor, a drag of more than 4
// points drags the picture out as a file, a right click opens the card's
// menu and a swipe to the right dismisses it. The picture is scaled once,
// here, so a large capture is never rescaled per paint.
class ThumbnailView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 10;
    static constexpr double controlsFadeSeconds = 0.12;
    // The control row's bottom above the card's.
    static constexpr int controlsBottom = 6;
    // Where the control row lies on a card of that size.
    static QRect controlsRect(QSize card);
    // How far the pointer moves with the button down before a drag starts.
    static constexpr double dragDistance = 4;
    static constexpr double draggedOpacity = 0.35;
    // Beyond this many points a swipe dismisses the card.
    static constexpr double swipeDismissal = 50;
    static constexpr double swipeReturnSeconds = 0.15;
    // X reports smooth scrolling without a start and an end: this much
    // silence ends a swipe.
    static constexpr double swipeSilenceSeconds = 0.15;

    // Runs a file drag of the payload showing `picture` and returns what
    // the drop did (IgnoreAction: nothing took it). The program's runs a
    // QDrag; tests answer at once.
    using DragRunner = std::function<Qt::DropAction(QWidget& source, QMimeData* payload, const QPixmap& picture)>;

    // `imageSize` is the size in points the picture is drawn at.
    ThumbnailView(const QImage& image, Size imageSize, QWidget* parent = nullptr);
    ~ThumbnailView() override;

    // The card this view belongs to; every gesture does nothing without it.
    void setCard(ThumbnailCard* card) { m_card = card; }

    Size imageSize() const { return m_imageSize; }
    // Where the picture is drawn: its size centred on whole points.
    QRect pictureRect() const;
    // The picture as drawn, scaled once for the screen's pixels per point.
    const QImage& picture() const { return m_picture; }

    ThumbnailControls& controls() const { return *m_controls; }
    // Fades the control row in or out.
    void setControlsVisible(bool visible);
    bool controlsVisible() const { return m_controlsVisible; }

    bool dragging() const { return m_dragging; }
    double swipeDistance() const { return m_swipe; }
    bool swiping() const { return m_restFrame.has_value(); }
    // Ends the swipe under way: beyond 50 points an ended one dismisses the
    // card, anything else moves it back.
    void endSwipe(bool cancelled);

    // The drag's payload for a file: its URL and, when the file reads back,
    // its bytes as image/png (extension "png") or image/jpeg.
    static QMimeData* dragPayload(const QString& path);
    void setDragRunner(DragRunner runner) { m_runDrag = std::move(runner); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeControls();
    // The card without the control row's shadow: its rounded fill, the
    // picture and, when asked, the border.
    void paintCard(QPainter& painter, bool withBorder) const;
    void paintBorder(QPainter& painter) const;
    // Renders the card again when the view's size or its screen's density
    // changed; the picture never changes.
    void updateCardCache();
    void startDrag();
    void dragEnded(Qt::DropAction action);
    void swipeBy(double distance);

    QPointer<ThumbnailCard> m_card;
    Size m_imageSize;
    QImage m_picture;
    // The card as painted at rest, and without its border for the frames
    // where the control row's shadow lies between the two.
    QImage m_cardAtRest;
    QImage m_cardUnderShadow;
    ThumbnailControls* m_controls;
    QGraphicsOpacityEffect* m_controlsOpacity;
    QPointer<QVariantAnimation> m_controlsFade;
    bool m_controlsVisible = false;
    std::optional<QPointF> m_downAt;
    bool m_dragging = false;
    DragRunner m_runDrag;
    double m_swipe = 0;
    std::optional<Rect> m_restFrame;
    Scheduler::Handle m_swipeSilence;
};

} // namespace kelvra
