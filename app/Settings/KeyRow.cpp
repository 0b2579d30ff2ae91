/*
 * Lays out one shortcut row: the action's text, then a painted cap for each part of the keys text.
 * The constructor splits the text once through caps() and keeps the parts for shownCaps().
 */
#include "app/Settings/KeyRow.h"

#include "app/Settings/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kelvra {

namespace {

// One key's caption on a rounded fill of the quaternary colour.
class KeyCap final : public QLabel {
public:
    explicit KeyCap(const QString& text) : QLabel(text)
    {
        // Keeps QLabel from reading a key text as markup.
        setTextFormat(Qt::PlainText);
        setFont(TextStyle::systemFont(12, QFont::Medium));
        setContentsMargins(7, 2, 7, 2);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, TextStyle::primary(palette(), 0.1));
        // Ends this painter first, since QLabel opens its own on the same widget.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

KeyRow::KeyRow(const QString& keys, const QString& action, QWidget* parent)
    : QWidget(parent), m_action(action), m_caps(caps(keys))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(6);
    layout->addWidget(TextStyle::label(action, TextStyle::body()), 1);
    for (const QString& cap : m_caps)
        layout->addWidget(new KeyCap(cap));
}

QStringList KeyRow::caps(const QString& keys)
{
    QStringList parts;
    qsizetype start = 0;
    for (;;) {
        // For "Ctrl+C  Ctrl+V" the gap is at 6, so the next part starts at 8. An empty text gives
        // one empty part.
        const qsizetype gap = keys.indexOf(QLatin1String("  "), start);
        if (gap < 0)
            break;
        parts += keys.mid(start, gap - start);
        start = gap + 2;
    }
    parts += keys.mid(start);
    return parts;
}

} // namespace kelvra
