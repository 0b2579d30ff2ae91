/*
 * Checks the look of a BarGroup and the behaviour of buttons given a glass style. The bar is
 * measured first and then grabbed together with its container, since the shadow falls outside the
 * bar itself. The buttons are styled after they are set up, then clicked and triggered by shortcut
 * in an active window.
 */
#include "app/Support/BarGroup.h"
#include "app/Support/GlassButtons.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace kelvra;

TEST(BarGroup, Is36HighWithItsContentCentredAndPadded)
{
    QWidget container;
    container.resize(400, 120);
    auto* content = new QLabel(QStringLiteral("Tools"));
    content->setFixedSize(100, 20);
    auto* bar = new BarGroup(content, &container);
    bar->move(40, 30);
    bar->adjustSize();
    container.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
    EXPECT_EQ(bar->height(), 36);
    EXPECT_EQ(bar->width(), 100 + 2 * 4);
    // The 20 high label is centred in 36, (36 - 20) / 2 = 8 from the top, and starts after the
    // padding of 4.
    EXPECT_EQ(content->geometry(), QRect(4, 8, 100, 20));

    // Its capsule is drawn on the bar; its shadow falls on the container
    // below the bar.
    container.setAutoFillBackground(true);
    QPalette palette = container.palette();
    palette.setColor(QPalette::Window, QColor(200, 200, 200));
    container.setPalette(palette);
    const QImage image = container.grab().toImage();
    // The bar covers y 30 to 65 and the label ends at 57, so y 64 hits bare capsule, and 74 lies
    // past the bar's lower edge, where the 200 grey must be darkened.
    EXPECT_LT(image.pixelColor(90, 34 + 30).red(), 60);      // inside the capsule
    EXPECT_LT(image.pixelColor(90, 30 + 36 + 8).red(), 190); // shadow beneath
    EXPECT_GE(image.pixelColor(90, 110).red(), 198);         // far below: untouched
}

TEST(GlassButtons, AButtonKeepsItsTextShortcutAndConnectionUnderEitherStyle)
{
    for (const auto style : {&glassButton, &prominentGlassButton}) {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("Open System Settings"));
        layout->addWidget(button);
        button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        // Applied last, so a style that reset the text, shortcut or connection would be caught.
        style(*button);
        EXPECT_EQ(button->text(), "Open System Settings");
        EXPECT_EQ(button->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        button->click();
        EXPECT_EQ(clicks, 1);
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        // The shortcut's animated click ends on a timer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 2; }, test::generousWait));
    }
}
