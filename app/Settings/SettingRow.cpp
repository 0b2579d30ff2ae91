/*
 * Builds one row of a settings form and keeps its subtitle up to date. Both constructors go
 * through the same layout step, which stacks the title over the subtitle in a stretching column
 * and puts the control after it. Just the text constructor sets m_subtitle, and the two subtitle
 * setters work on that label alone.
 */
#include "app/Settings/SettingRow.h"

#include "app/Settings/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace kelvra {

SettingRow::SettingRow(const QString& title, const QString& subtitle, QWidget* control, QWidget* parent)
    : QWidget(parent), m_title(TextStyle::label(title, TextStyle::body())),
      m_subtitle(TextStyle::label(QString(), TextStyle::subheadline())), m_control(control)
{
    m_subtitle->setWordWrap(true);
    // Goes before setSubtitle(): the layout makes this row the label's parent, and a label made
    // visible without a parent would open as a window of its own.
    layOut(m_subtitle);
    setSubtitle(subtitle);
    setSubtitleColor(std::nullopt);
}

// m_subtitle stays null here, so setSubtitle() and setSubtitleColor() do nothing on such a row.
// The subtitle widget is dereferenced and must exist; the control may be null.
SettingRow::SettingRow(const QString& title, QWidget* subtitle, QWidget* control, QWidget* parent)
    : QWidget(parent), m_title(TextStyle::label(title, TextStyle::body())), m_control(control)
{
    subtitle->setFont(TextStyle::subheadline());
    TextStyle::setTextColor(*subtitle, TextStyle::secondary(subtitle->palette()));
    layOut(subtitle);
}

void SettingRow::layOut(QWidget* subtitle)
{
    // A wide control (a status with a button) may leave the title less room
    // than its one line: it wraps rather than widening the pane.
    m_title->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(subtitle);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 7, 10, 7);
    layout->setSpacing(0);
    layout->addLayout(texts, 1);
    layout->addSpacing(12);
    if (m_control)
        layout->addWidget(m_control, 0, Qt::AlignVCenter);
}

void SettingRow::setSubtitle(const QString& text)
{
    if (!m_subtitle)
        return;
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

void SettingRow::setSubtitleColor(const std::optional<QColor>& color)
{
    if (!m_subtitle)
        return;
    TextStyle::setTextColor(*m_subtitle, color.value_or(TextStyle::secondary(palette())));
}

} // namespace kelvra
