/*
 * Draws the palette's small hint text and its capsule text button. Both fix their size once, in
 * the constructor, from the same text measurement that paintEvent later draws, so a change to font
 * or size has to be made in both places.
 */
#include "app/Editor/Palettes/PillButton.h"

#include "app/Editor/Palettes/Palette.h"

#include <QPainter>

#include <cmath>

namespace kelvra {

SmallLabel::SmallLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setAccessibleName(text);
    // Clicks and hovers go to the widget beneath, as if the label were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize SmallLabel::sizeHint() const
{
    const AttributedText text = PaletteControl::label(m_text, 11, QFont::Normal, Palette::textMuted());
    return {int(std::ceil(text.width())), int(std::ceil(text.height()))};
}

void SmallLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaletteControl::label(m_text, 11, QFont::Normal, Palette::textMuted()).draw(painter, QPointF(0, 0));
}

PillButton::PillButton(const QString& title, bool large, std::function<void()> action, QWidget* parent)
    : PaletteControl(parent), m_large(large)
{
    // The text has to be set before sizeHint() is called, which measures it.
    setText(title);
    setAccessibleName(title);
    setFixedSize(sizeHint());
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize PillButton::sizeHint() const
{
    const AttributedText title = label(text(), textSize(), QFont::Medium, Palette::text());
    const double padding = m_large ? 12 : 10;
    // Rounded up so the text is never squeezed: a large title 30.4 wide gives 30.4 + 24 = 54.4, so
    // 55 by 28.
    return {int(std::ceil(title.width() + 2 * padding)), m_large ? 28 : 22};
}

QColor PillButton::fillColor() const { return hovered() && isEnabled() ? Palette::hover() : Palette::track(); }

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule(QRectF(rect())), fillColor());
    const AttributedText title =
        label(text(), textSize(), QFont::Medium, isEnabled() ? Palette::text() : Palette::iconMuted());
    title.draw(painter, QPointF((width() - title.width()) / 2, (height() - title.height()) / 2));
}

} // namespace kelvra
