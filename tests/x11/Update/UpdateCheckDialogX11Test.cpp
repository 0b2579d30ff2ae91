// The update dialog as the user meets it: a real window under a window
// manager, clicked and typed at with xdotool. A root screenshot of each state
// is left in the build folder (update-dialog-*.png) for a person to look at.
#include "app/Update/UpdateCheckDialog.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <optional>
#include <vector>

using namespace kelvra;

namespace {

bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

// Shows the dialog and waits until the window manager has placed it and it
// has the keyboard focus.
bool showAndWait(UpdateCheckDialog& dialog)
{
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (!test::waitUntil([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }))
        return false;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog.winId())});
    return test::waitUntil([&] { return dialog.isActiveWindow(); });
}

void clickAt(const QPoint& global)
{
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

void saveScreenshot(const QString& name) { QGuiApplication::primaryScreen()->grabWindow(0).save(name); }

} // namespace

TEST(UpdateCheckDialogX11, ClickingDownloadOpensThePageAndClosesTheDialog)
{
    std::vector<QUrl> opened;
    UpdateCheckDialog dialog([&](const QUrl& page) { opened.push_back(page); });
    std::optional<int> result;
    QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
    dialog.showAvailable(QStringLiteral("2.1"), QUrl(QStringLiteral("https://example.org/download")));
    ASSERT_TRUE(showAndWait(dialog));
    saveScreenshot(QStringLiteral("update-dialog-available.png"));

    QPushButton* download = dialog.button(QStringLiteral("Download"));
    ASSERT_NE(download, nullptr);
    clickAt(download->mapToGlobal(download->rect().center()));
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(opened, std::vector{QUrl(QStringLiteral("https://example.org/download"))});
    EXPECT_FALSE(dialog.isVisible());
}

TEST(UpdateCheckDialogX11, EscapeCancelsTheCheckAndReturnTakesTheResult)
{
    UpdateCheckDialog dialog({});
    std::vector<int> results;
    QObject::connect(&dialog, &QDialog::finished, [&](int r) { results.push_back(r); });
    dialog.showChecking();
    ASSERT_TRUE(showAndWait(dialog));
    saveScreenshot(QStringLiteral("update-dialog-checking.png"));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(test::waitUntil([&] { return results.size() == 1; }));
    EXPECT_EQ(results.back(), QDialog::Rejected);

    dialog.showUpToDate();
    ASSERT_TRUE(showAndWait(dialog));
    saveScreenshot(QStringLiteral("update-dialog-up-to-date.png"));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(test::waitUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results.back(), QDialog::Accepted);
}
