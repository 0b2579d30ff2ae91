/*
 * Builds the parts of a guide page and stacks them in one column under the logo badge. heading(),
 * card() and button() return widgets without a parent, which the caller owns until a layout takes
 * them in; layOut() does so for its items, making them children of the view.
 */
#include "app/App/GuideParts.h"

#include "app/App/GuideWindow.h"
#include "app/Settings/RoundedPanel.h"
#include "app/Settings/TextStyle.h"
#include "app/Support/GlassButtons.h"
#include "app/Support/LogoBadge.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra::GuideParts {

namespace {

constexpr double badgeSize = 64;
constexpr int spacing = 18;
constexpr QMargins margins(28, 36, 28, 24);
constexpr int buttonHeight = 28;

} // namespace

int itemWidth() { return GuideWindow::contentWidth - margins.left() - margins.right(); }

// The view must not have a layout yet: Qt does not install a second one.
void layOut(QWidget& view, const std::vector<QWidget*>& items)
{
    view.setFixedWidth(GuideWindow::contentWidth);
    auto* layout = new QVBoxLayout(&view);
    // The badge's widget is larger than its tile by the room its shadow
    // needs; the spacing counts from the tile.
    const int shadow = LogoBadge::shadowMargin(badgeSize);
    layout->setContentsMargins(margins.left(), margins.top() - shadow, margins.right(), margins.bottom());
    // Gaps are added by hand, since the one below the badge is shorter by the shadow.
    layout->setSpacing(0);
    layout->addWidget(new LogoBadge(badgeSize), 0, Qt::AlignHCenter);
    layout->addSpacing(spacing - shadow);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first item already has its gap from the badge, so three items add two gaps of 18
        // here.
        if (i > 0)
            layout->addSpacing(spacing);
        layout->addWidget(items[i]);
    }
}

QWidget* heading(const QString& title, const QString& subtitle)
{
    auto* heading = new QWidget;
    auto* layout = new QVBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel* titleLabel = TextStyle::label(title, TextStyle::systemFont(17, QFont::DemiBold));
    titleLabel->setAlignment(Qt::AlignHCenter);
    QLabel* subtitleLabel = TextStyle::label(subtitle, TextStyle::body());
    subtitleLabel->setAlignment(Qt::AlignHCenter);
    subtitleLabel->setWordWrap(true);
    TextStyle::setTextColor(*subtitleLabel, TextStyle::secondary(subtitleLabel->palette()));
    layout->addWidget(titleLabel);
    layout->addWidget(subtitleLabel);
    return heading;
}

QWidget* card(QLayout* content, const QMargins& padding)
{
    auto* card = new RoundedPanel(10, [](const QPalette& palette) { return TextStyle::primary(palette, 0.05); });
    content->setContentsMargins(padding);
    // The card takes ownership of the layout, and the widgets in it become its children.
    card->setLayout(content);
    return card;
}

QPushButton* button(const QString& text, bool prominent)
{
    auto* button = new QPushButton(text);
    // In a dialog, an auto-default button could become the one that Return presses.
    button->setAutoDefault(false);
    button->setFont(TextStyle::body());
    button->setMinimumHeight(buttonHeight);
    if (prominent)
        prominentGlassButton(*button);
    else
        glassButton(*button);
    return button;
}

} // namespace kelvra::GuideParts
