/*
 * Builds one titled block of a settings form: a header label, a group widget that holds the rows
 * in a vertical layout, and a footer label made on first use. Rows enter through addRow, which
 * addSwitch also uses, and the layout makes them children of the group. The group's paint code
 * walks those same children, so its hairlines follow the rows without a list of their own.
 */
#include "app/Settings/FormSection.h"

#include "app/Settings/SettingRow.h"
#include "app/Settings/Switch.h"
#include "app/Settings/TextStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// The rounded group behind the rows, with a hairline above every shown row
// but the first.
class FormGroup final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays sharp and
        // inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(path, TextStyle::primary(palette(), 0.035));
        painter.strokePath(path, QPen(TextStyle::primary(palette(), 0.08), 1));
        painter.setRenderHint(QPainter::Antialiasing, false);
        bool first = true;
        for (QObject* child : children()) {
            // children() also holds the group's layout, which is no widget; the cast gives null
            // for it and the loop passes on.
            auto* row = qobject_cast<QWidget*>(child);
            if (!row || !row->isVisible())
                continue;
            if (!first)
                painter.fillRect(QRect(10, row->y(), width() - 20, 1), TextStyle::primary(palette(), 0.09));
            first = false;
        }
    }
};

} // namespace

FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent), m_header(TextStyle::label(header, TextStyle::systemFont(13, QFont::DemiBold))),
      m_group(new FormGroup)
{
    m_rows = new QVBoxLayout(m_group);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_header->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(m_header);
    layout->addWidget(m_group);
}

void FormSection::addRow(QWidget* row) { m_rows->addWidget(row); }

Switch* FormSection::addSwitch(const QString& title, const QString& description)
{
    auto* control = new Switch;
    addRow(new SettingRow(title, description, control));
    return control;
}

void FormSection::setFooter(const QString& text)
{
    if (!m_footer) {
        m_footer = TextStyle::label(QString(), TextStyle::footnote());
        m_footer->setWordWrap(true);
        m_footer->setContentsMargins(4, 0, 4, 0);
        TextStyle::setTextColor(*m_footer, TextStyle::secondary(m_footer->palette()));
        layout()->addWidget(m_footer);
    }
    // Later calls only replace the text; an empty text leaves the label in place.
    m_footer->setText(text);
}

QString FormSection::header() const { return m_header->text(); }

QString FormSection::footer() const { return m_footer ? m_footer->text() : QString(); }

QList<QWidget*> FormSection::rows() const
{
    QList<QWidget*> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        // Items that hold no widget are left out; hidden rows are included.
        if (QWidget* row = m_rows->itemAt(i)->widget())
            rows += row;
    }
    return rows;
}

} // namespace kelvra
