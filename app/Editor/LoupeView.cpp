/*
 * Keeps the last content it was given and draws it on the next paint, or nothing before the first.
 */
#include "app/Editor/LoupeView.h"

#include <QPainter>

namespace kelvra {

LoupeView::LoupeView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Hidden explicitly, so that showing the parent does not show it too.
    hide();
}

void LoupeView::setContent(MagnifierDrawing::Content content)
{
    m_content = std::move(content);
    update();
}

void LoupeView::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_content)
        return;
    QPainter painter(this);
    MagnifierDrawing::draw(*m_content, painter, QPointF(margin, margin));
}

} // namespace kelvra
