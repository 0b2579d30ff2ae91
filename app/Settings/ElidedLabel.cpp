/*
 * Draws one line of text, elided afresh from the full string at each paint, so a resize needs no
 * stored state.
 */
#include "app/Settings/ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace kelvra {

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent)
{
    // Ignored lets a layout squeeze the label below its text's width, which is what makes eliding
    // happen.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The size hint depends on the text, so layouts must ask again.
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const { return fontMetrics().elidedText(m_text, Qt::ElideMiddle, width()); }

QSize ElidedLabel::sizeHint() const { return QSize(fontMetrics().horizontalAdvance(m_text), fontMetrics().height()); }

QSize ElidedLabel::minimumSizeHint() const { return QSize(0, fontMetrics().height()); }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace kelvra
