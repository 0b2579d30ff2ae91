/*
 * Draws the mark from two outlines, a notched body and a rounded accent square, both scaled from
 * the width of the rectangle they are given. paintStatusMark fits them into a centred, inset
 * square and fills both in one colour. The icon from statusImage gets there through its engine:
 * pixmap requests render into a fresh transparent pixmap, direct paints use the caller's painter,
 * and both read the palette at that moment.
 */
#include "app/Support/Logo.h"

#include "app/Support/TangentArc.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace kelvra::Logo {

namespace {

constexpr double outerRadius = 0.2;
constexpr double notchRadius = 0.115;

class StatusImageEngine final : public QIconEngine {
public:
    explicit StatusImageEngine(double size) : m_size(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        paintStatusMark(painter, QRectF(rect), markColor());
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    // QIcon asks for the size in device pixels, with the ratio it will
    // mark the pixmap with.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        // At least one pixel each way, since a painter cannot begin on a null pixmap.
        QPixmap pixmap(std::max(1, size.width()), std::max(1, size.height()));
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paintStatusMark(&painter, QRectF(pixmap.rect()), markColor());
        }
        // Set only after drawing: rect() counts device pixels, so at ratio 2 a 44-pixel pixmap is
        // painted over its full 44 and then shows as 22 points.
        pixmap.setDevicePixelRatio(scale > 0 ? scale : 1);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        const int side = int(std::lround(m_size));
        return {QSize(side, side)};
    }

    QString key() const override { return QStringLiteral("KelvraLogoStatusImage"); }
    QIconEngine* clone() const override { return new StatusImageEngine(m_size); }

private:
    static QColor markColor()
    {
        const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
        return text.lightnessF() > 0.5 ? Qt::white : Qt::black;
    }

    double m_size;
};

} // namespace

QPainterPath bodyPath(const QRectF& rect)
{
    const double w = rect.width();
    const auto at = [&](double x, double y) { return QPointF(rect.x() + x * w, rect.y() + y * w); };
    QPainterPath path;
    // The start, 0.26, is the first corner's 0.06 plus its 0.2 radius, so the closing line meets
    // that arc without a kink.
    path.moveTo(at(0, 0.26));
    // Each call takes a corner and the one after it, so moving a corner means changing two calls.
    addTangentArc(path, at(0, 0.06), at(0.54, 0.06), outerRadius * w);
    addTangentArc(path, at(0.54, 0.06), at(0.54, 0.46), notchRadius * w);
    addTangentArc(path, at(0.54, 0.46), at(0.94, 0.46), notchRadius * w);
    addTangentArc(path, at(0.94, 0.46), at(0.94, 1.0), notchRadius * w);
    addTangentArc(path, at(0.94, 1.0), at(0, 1.0), outerRadius * w);
    addTangentArc(path, at(0, 1.0), at(0, 0.06), outerRadius * w);
    path.closeSubpath();
    return path;
}

QRectF accentRect(const QRectF& rect)
{
    const double w = rect.width();
    return QRectF(rect.x() + 0.64 * w, rect.y(), 0.36 * w, 0.36 * w);
}

QPainterPath accentPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(accentRect(rect), notchRadius * rect.width(), notchRadius * rect.width());
    return path;
}

void paintStatusMark(QPainter* painter, const QRectF& rect, const QColor& color)
{
    if (!painter || !painter->isActive() || rect.isEmpty())
        return;
    // The square in the middle of the rectangle, inset by 0.12 of its side.
    const double side = std::min(rect.width(), rect.height());
    // A 30 × 20 rectangle gives a 20-unit square from x 5 to 25, and the inset of 2.4 leaves a
    // mark 15.2 wide.
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const double inset = 0.12 * side;
    const QRectF mark = square.adjusted(inset, inset, -inset, -inset);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    // Body and accent stay 0.1 of the mark's width apart, so a translucent colour is not laid on
    // twice.
    painter->drawPath(bodyPath(mark));
    painter->drawPath(accentPath(mark));
    painter->restore();
}

QIcon statusImage(double size) { return QIcon(new StatusImageEngine(size)); }

} // namespace kelvra::Logo
