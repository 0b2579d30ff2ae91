#include "app/App/PermissionView.h"

#include "app/App/GuideParts.h"
#include "app/Settings/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// The step's number, white on a circle of the secondary colour.
class StepNumber final : public QWidget {
public:
    explicit StepNumber(int number) : m_number(QString::number(number))
    {
        setFixedSize(18, 18);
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
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_number);
    }

private:
    QString m_number;
};

QWidget* stepRow(int number, const QString& text)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* label = new QLabel(PermissionView::richText(text));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(TextStyle::systemFont(12.5));
    layout->addWidget(new StepNumber(number), 0, Qt::AlignTop);
    layout->addWidget(label, 1, Qt::AlignTop);
    return row;
}

} // namespace

PermissionView::PermissionView(Actions actions, QWidget* parent) : QWidget(parent)
{
    m_later = GuideParts::button(QStringLiteral("Later"));
    m_relaunch = GuideParts::button(QStringLiteral("Relaunch"));
    m_openSettings = GuideParts::button(QStringLiteral("Open System Settings"), true);
    m_openSettings->setDefault(true);
    connect(m_later, &QPushButton::clicked, this, [action = actions.later] {
        if (action)
            action();
    });
    connect(m_relaunch, &QPushButton::clicked, this, [action = actions.relaunch] {
        if (action)
            action();
    });
    connect(m_openSettings, &QPushButton::clicked, this, [action = actions.openSettings] {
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
    row->addWidget(m_openSettings);

    GuideParts::layOut(*this,
                       {GuideParts::heading(QStringLiteral("Allow Screen Recording"),
                                            QStringLiteral("Kelvra needs this permission to take screenshots.")),
                        makeCard(), buttons});
}

const std::array<QString, 2>& PermissionView::steps()
{
    static const std::array<QString, 2> steps{
        QStringLiteral("Open System Settings and turn on **Kelvra** under\n"
                       "Privacy & Security \u203a Screen & System Audio Recording."),
        QStringLiteral("Come back and click **Relaunch**. macOS applies the\npermission only after a relaunch."),
    };
    return steps;
}

QString PermissionView::richText(const QString& markedText)
{
    static const QRegularExpression bold(QStringLiteral(R"(\*\*(.+?)\*\*)"));
    QString html = markedText.toHtmlEscaped();
    html.replace(bold, QStringLiteral("<b>\\1</b>"));
    html.replace(u'\n', QLatin1String("<br>"));
    return html;
}

QWidget* PermissionView::makeCard()
{
    auto* steps = new QVBoxLayout;
    steps->setSpacing(10);
    for (std::size_t i = 0; i < PermissionView::steps().size(); ++i)
        steps->addWidget(stepRow(int(i) + 1, PermissionView::steps()[i]));
    return GuideParts::card(steps, QMargins(14, 14, 14, 14));
}

} // namespace kelvra
