/*
 * Lays out and paints the four card buttons, using static size functions that the card's view also
 * calls to place the row. fitWidth picks the column count, and sizeFor and buttonRect then derive
 * the row's size and each button's place from that count, so all three must agree. The buttons'
 * order in m_buttons fixes both their position and the action they get.
 */
#include "app/Thumbnail/ThumbnailControls.h"

#include "app/Support/CapsuleSurface.h"
#include "app/Thumbnail/ThumbnailButton.h"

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
    fitWidth(sizeFor(4).width());
}

int ThumbnailControls::columnsFor(int width)
{
    // Tries the widest layout first, and falls back to one column even if that does not fit
    // either.
    for (const int columns : {4, 2})
        if (sizeFor(columns).width() <= width)
            return columns;
    return 1;
}

QSize ThumbnailControls::sizeFor(int columns)
{
    // Exact only for 1, 2 or 4 columns. The space left over in a single row is added once: with
    // buttons 22 high, two rows take 2 * 22 + 28 - 22 = 50.
    const int rows = 4 / columns;
    return QSize(columns * ThumbnailButton::size.width() + 2 * horizontalPadding,
                 rows * ThumbnailButton::size.height() + height - ThumbnailButton::size.height());
}

QRect ThumbnailControls::buttonRect(int index, int columns)
{
    // Buttons fill row by row: in two columns, index 3 lands in column 1 of row 1, counted from 0.
    const int vertical = (height - ThumbnailButton::size.height()) / 2;
    return QRect(QPoint(horizontalPadding + index % columns * ThumbnailButton::size.width(),
                        vertical + index / columns * ThumbnailButton::size.height()),
                 ThumbnailButton::size);
}

void ThumbnailControls::fitWidth(int width)
{
    m_columns = columnsFor(width);
    for (int i = 0; i < int(m_buttons.size()); ++i)
        m_buttons[std::size_t(i)]->setGeometry(buttonRect(i, m_columns));
    // The size hint depends on m_columns, so a layout has to be told; the widget does not resize
    // itself.
    updateGeometry();
}

void ThumbnailControls::setActions(const Actions& actions)
{
    m_buttons[0]->setAction(actions.copy);
    m_buttons[1]->setAction(actions.save);
    m_buttons[2]->setAction(actions.pin);
    m_buttons[3]->setAction(actions.close);
}

QSize ThumbnailControls::sizeHint() const { return sizeFor(m_columns); }

void ThumbnailControls::paintEvent(QPaintEvent*)
{
    // The shadow falls on the card around the row; the card paints it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CapsuleSurface::paintBody(painter, QRectF(rect()));
}

} // namespace kelvra
