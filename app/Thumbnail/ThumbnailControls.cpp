#include "app/Thumbnail/ThumbnailControls.h"

#include "app/Support/CapsuleSurface.h"
#include "app/Thumbnail/ThumbnailButton.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kelvra {

ThumbnailControls::ThumbnailControls(QWidget* parent)
    : QWidget(parent),
      m_buttons{new ThumbnailButton(Lucide::copy, QStringLiteral("Copy"), this),
                new ThumbnailButton(Lucide::download, QStringLiteral("Save"), this),
                new ThumbnailButton(Lucide::pin, QStringLiteral("Pin to screen"), this),
                new ThumbnailButton(Lucide::x, QStringLiteral("Close"), this)}
{
    setObjectName(QStringLiteral("ThumbnailControls"));
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    const int vertical = (height - ThumbnailButton::size.height()) / 2;
    row->setContentsMargins(horizontalPadding, vertical, horizontalPadding, vertical);
    for (ThumbnailButton* button : m_buttons)
        row->addWidget(button, 0, Qt::AlignVCenter);
}

void ThumbnailControls::setActions(const Actions& actions)
{
    m_buttons[0]->setAction(actions.copy);
    m_buttons[1]->setAction(actions.save);
    m_buttons[2]->setAction(actions.pin);
    m_buttons[3]->setAction(actions.close);
}

QSize ThumbnailControls::sizeHint() const
{
    return QSize(int(m_buttons.size()) * ThumbnailButton::size.width() + 2 * horizontalPadding, height);
}

void ThumbnailControls::paintEvent(QPaintEvent*)
{
    // The shadow falls on the card around the row; the card paints it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CapsuleSurface::paintBody(painter, QRectF(rect()));
}

} // namespace kelvra
