#pragma once

#include "core/Geometry/Size.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace kelvra {

class ThumbnailCard;

// The content of a thumbnail card: a rounded dark card showing the capture.
// It tells the card's manager when the pointer enters and leaves it. The
// picture is scaled once, here, so a large capture is never rescaled per
// paint.
class ThumbnailView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 10;

    // `imageSize` is the size in points the picture is drawn at.
    ThumbnailView(const QImage& image, Size imageSize, QWidget* parent = nullptr);

    // The card this view belongs to; every gesture does nothing without it.
    void setCard(ThumbnailCard* card) { m_card = card; }

    Size imageSize() const { return m_imageSize; }
    // Where the picture is drawn: its size centred on whole points.
    QRect pictureRect() const;
    // The picture as drawn, scaled once for the screen's pixels per point.
    const QImage& picture() const { return m_picture; }

    // Fades the control row in or out.
    void setControlsVisible(bool visible);
    bool controlsVisible() const { return m_controlsVisible; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointer<ThumbnailCard> m_card;
    Size m_imageSize;
    QImage m_picture;
    bool m_controlsVisible = false;
};

} // namespace kelvra
