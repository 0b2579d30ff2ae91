/*
 * Shows the screen access steps in a card, with a button to put the matter off and one to
 * relaunch. Each step is marked text, with double asterisks around bold parts and line feeds as
 * suggested breaks. It first passes through fittedBreaks(), which measures it and drops breaks
 * that do not suit the font, and then through richText(), which turns the marks into HTML for a
 * label. The order matters, because the measuring relies on the marks.
 */
#include "app/App/PermissionView.h"

#include "app/App/GuideParts.h"
#include "app/Settings/TextStyle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// These sizes also decide the room for a step's text: items are 440 - 2 * 28 = 384 wide, the
// padding leaves 384 - 2 * 14 = 356, and the number and its gap leave 356 - 18 - 10 = 328.
constexpr int numberSize = 18;
constexpr int numberSpacing = 10;
constexpr int cardPadding = 14;

// The step's number, white on a circle of the secondary colour.
class StepNumber final : public QWidget {
public:
    explicit StepNumber(int number) : m_number(QString::number(number))
    {
        setFixedSize(numberSize, numberSize);
        setFont(TextStyle::systemFont(11, QFont::Bold));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TextStyle::secondary(palette()));
        painter.drawEllipse(QRectF(rect()));
        // The pen was switched off so that the circle has no outline; without a new one the number
        // would not be drawn.
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_number);
    }

private:
    QString m_number;
};

// A step's row, `width` wide: its number, and its text with the line feeds
// fitted to the room beside the number (the steps were written for a
// narrower font than this desktop may have).
QWidget* stepRow(int number, const QString& text, int width)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(numberSpacing);
    const QFont font = TextStyle::systemFont(12.5);
    auto* label = new QLabel(
        PermissionView::richText(PermissionView::fittedBreaks(text, font, width - numberSize - numberSpacing)));
    label->setTextFormat(Qt::RichText);
    // Needed for the lines that fittedBreaks() joins: they are wider than the label and must wrap.
    label->setWordWrap(true);
    label->setFont(font);
    // Keeps the number beside the first line when the text takes several.
    layout->addWidget(new StepNumber(number), 0, Qt::AlignTop);
    layout->addWidget(label, 1, Qt::AlignTop);
    return row;
}

} // namespace

PermissionView::PermissionView(Actions actions, QWidget* parent) : QWidget(parent)
{
    m_later = GuideParts::button(QStringLiteral("Later"));
    m_relaunch = GuideParts::button(QStringLiteral("Relaunch"), true);
    m_relaunch->setDefault(true);
    // Each button keeps its own copy of its action. An unset action is skipped, since calling an
    // empty std::function throws.
    connect(m_later, &QPushButton::clicked, this, [action = actions.later] {
        if (action)
            action();
    });
    connect(m_relaunch, &QPushButton::clicked, this, [action = actions.relaunch] {
        if (action)
            action();
    });

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_later);
    row->addStretch(1);
    row->addWidget(m_relaunch);

    GuideParts::layOut(*this,
                       {GuideParts::heading(QStringLiteral("Kelvra Cannot Read the Screen"),
                                            QStringLiteral("It needs an X11 session that lets it read the screen.")),
                        makeCard(), buttons});
}

const std::array<QString, 2>& PermissionView::steps()
{
    static const std::array<QString, 2> steps{
        QStringLiteral("In a **Wayland session** Kelvra cannot capture.\n"
                       "Log out and choose an X11 session at login."),
        QStringLiteral("If the **X server refuses** to be read, start Kelvra\n"
                       "in your own desktop session, then click **Relaunch**."),
    };
    return steps;
}

// Escaping comes first, so that special characters in the text show as written while the tags
// added afterwards still work. The pattern takes the shortest match, so two bold parts in a line
// stay separate. It does not match across a line feed, so a bold part must begin and end on the
// same line.
QString PermissionView::richText(const QString& markedText)
{
    static const QRegularExpression bold(QStringLiteral(R"(\*\*(.+?)\*\*)"));
    QString html = markedText.toHtmlEscaped();
    html.replace(bold, QStringLiteral("<b>\\1</b>"));
    html.replace(u'\n', QLatin1String("<br>"));
    return html;
}

// Keeps a break only if the line before it fits the width; otherwise a space joins the two and the
// label wraps them. At a width of 328, a first line of 300 keeps its break and one of 340 loses
// it. Each test measures the original line, not the joined text, and the last line is not
// measured.
QString PermissionView::fittedBreaks(const QString& markedText, const QFont& font, int width)
{
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetricsF regular(font);
    const QFontMetricsF bold(boldFont);
    // Bold parts alternate with regular ones between the double asterisks.
    const auto advance = [&](const QString& line) {
        double total = 0;
        // Odd parts are the bold ones. A line that opens with a bold part yields an empty part 0,
        // so the count still holds.
        const QStringList parts = line.split(QStringLiteral("**"));
        for (qsizetype i = 0; i < parts.size(); ++i)
            total += (i % 2 == 1 ? bold : regular).horizontalAdvance(parts[i]);
        return total;
    };
    const QStringList lines = markedText.split(u'\n');
    QString fitted = lines.front();
    for (qsizetype i = 1; i < lines.size(); ++i)
        fitted += (advance(lines[i - 1]) <= width ? u'\n' : u' ') + lines[i];
    return fitted;
}

QWidget* PermissionView::makeCard()
{
    // This local hides the method steps(), which is why the loop below names it in full.
    auto* steps = new QVBoxLayout;
    steps->setSpacing(10);
    const int width = GuideParts::itemWidth() - 2 * cardPadding;
    for (std::size_t i = 0; i < PermissionView::steps().size(); ++i)
        steps->addWidget(stepRow(int(i) + 1, PermissionView::steps()[i], width));
    return GuideParts::card(steps, QMargins(cardPadding, cardPadding, cardPadding, cardPadding));
}

} // namespace kelvra
