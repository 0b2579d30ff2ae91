/*
 * Checks the export settings pane against a settings store, in both directions: what the pane
 * shows for stored values, and what its controls write back. Writes are counted through the
 * store's revision, which shows both that a change is stored once and that merely showing the pane
 * stores nothing. The tests read the store directly after an action, but call refreshPanes()
 * before checking how the pane follows a changed setting. A temporary home folder and a scripted
 * folder dialog keep the user's own files and real dialogs out of it.
 */
#include "app/Settings/ElidedLabel.h"
#include "app/Settings/ExportPane.h"
#include "app/Settings/SegmentedControl.h"
#include "app/Settings/SettingRow.h"
#include "app/Settings/Switch.h"
#include "tests/app/Support/FakeWindowServices.h"
#include "tests/support/EnvironmentGuard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvra;

namespace {

// The order of the members matters: the temporary folder comes first, HOME is then pointed at it,
// and the store is made after that. Destruction runs the other way round, so the folder outlives
// whatever refers to it.
class ExportPaneTest : public ::testing::Test {
protected:
    ExportPaneTest() { QDir(home.path()).mkdir(QStringLiteral("Desktop")); }

    std::unique_ptr<ExportPane> makePane()
    {
        return std::make_unique<ExportPane>(*settings, [this](QWidget*, const QString& start) {
            dialogStart = start;
            return dialogAnswer;
        });
    }

    QTemporaryDir home;
    test::EnvironmentGuard homeVariable{"HOME", QFile::encodeName(home.path())};
    std::unique_ptr<SettingsStore> settings = test::FakeWindowServices::makeStore();
    // No value means that the dialog was closed without a choice.
    std::optional<QString> dialogAnswer;
    QString dialogStart;
};

TEST(ExportPanePath, ShowsOnlyALeadingHomeFolderAsTilde)
{
    const QString home = QStringLiteral("/home/al");
    struct Case {
        const char* path;
        const char* shown;
    };
    // A shared beginning is not enough: /home/alice starts with the letters of /home/al but is
    // another folder. The home path has to end at a separator or at the end of the path.
    for (const Case& c : {Case{"/home/al/a/b", "~/a/b"}, Case{"/home/al", "~"}, Case{"/srv/shots", "/srv/shots"},
                          Case{"/home/alice/x", "/home/alice/x"}, Case{"/mnt/home/al/x", "/mnt/home/al/x"}}) {
        EXPECT_EQ(ExportPane::displayPath(QString::fromUtf8(c.path), home), QString::fromUtf8(c.shown)) << c.path;
    }
    // A trailing slash on the home path must not swallow the one after the tilde.
    EXPECT_EQ(ExportPane::displayPath(QStringLiteral("/home/al/x"), QStringLiteral("/home/al/")), "~/x");
}

TEST(ExportPanePath, RoundsThePercentageHalfAwayFromZero)
{
    // 0.905 is the case that decides the rounding: 90.5 goes up to 91.
    for (const auto& [quality, text] : {std::pair{0.9, "90%"}, {0.3, "30%"}, {1.0, "100%"}, {0.905, "91%"},
                                        {0.2, "20%"}, {0.0, "0%"}})
        EXPECT_EQ(ExportPane::percentText(quality), QString::fromUtf8(text)) << quality;
}

TEST_F(ExportPaneTest, ShowingThePaneWritesNothing)
{
    // Both numbers are outside what the pane's controls offer, 1 to 100 for the history and 30% to
    // 100% for the quality. Correcting them for display must not write them back.
    settings->set(250, QStringLiteral("history.limit"));
    settings->set(0.2, QStringLiteral("export.jpegQuality"));
    settings->setImageFormat(ImageFormat::jpeg);
    const auto revision = settings->revision();
    const auto pane = makePane();
    pane->resize(500, 600);
    pane->show();
    // Lets pending events run, so that a write triggered by showing the pane would be counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(settings->revision(), revision);
    EXPECT_EQ(pane->historyField()->text(), "100");
    EXPECT_EQ(pane->qualityLabel()->text(), "20%");
    // The label gives the stored 20%, while the slider can go no lower than its minimum of 30%.
    EXPECT_EQ(pane->qualitySlider()->value(), pane->qualitySlider()->minimum());
    EXPECT_EQ(pane->folderLabel()->text(), "~/Desktop");
}

TEST_F(ExportPaneTest, ALongFolderIsElidedInTheMiddleOnOneLine)
{
    const QString deep = home.path() + QStringLiteral("/Pictures/Screenshots/2026/Projects/a-rather-long-name/final");
    settings->setSaveDirectory(deep);
    const auto pane = makePane();
    pane->folderLabel()->resize(180, 20);
    // text() keeps the full path; the shortening appears in shownText() alone.
    EXPECT_EQ(pane->folderLabel()->text(), "~/Pictures/Screenshots/2026/Projects/a-rather-long-name/final");
    const QString shown = pane->folderLabel()->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("~/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("final"))) << shown.toStdString();
    // U+2026 is the ellipsis character; it has nothing to do with the folder of the same digits in
    // the path.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u'\n'));
}

TEST_F(ExportPaneTest, TheHistoryLimitIsStoredWhenTheEditFinishesClamped)
{
    const auto pane = makePane();
    QLineEdit* field = pane->historyField();
    struct Case {
        const char* typed;
        int stored;
        bool writes;
    };
    // The cases build on one another, so their order matters. "abc" leaves the initial 20, "250"
    // is cut to 100, the following "100" then changes nothing, and the empty text keeps the 42
    // stored just before it.
    for (const Case& c : {Case{"abc", 20, false}, Case{"0", 1, true}, Case{"250", 100, true}, Case{"100", 100, false},
                          Case{" 42 ", 42, true}, Case{"", 42, false}}) {
        const auto revision = settings->revision();
        field->setText(QString::fromUtf8(c.typed));
        // setText() clears the modified flag, so it is set by hand to make the text count as
        // typed.
        field->setModified(true);
        emit field->editingFinished();
        EXPECT_EQ(settings->historyLimit(), c.stored) << c.typed;
        EXPECT_EQ(settings->revision(), revision + (c.writes ? 1 : 0)) << c.typed;
        // The field is put back to the stored number, also when the typed text was refused.
        EXPECT_EQ(field->text(), QString::number(c.stored)) << c.typed;
    }
}

TEST_F(ExportPaneTest, TypingFiftyStoresOnceOnReturn)
{
    const auto pane = makePane();
    pane->show();
    QLineEdit* field = pane->historyField();
    field->setFocus();
    // With the old number selected, the first digit replaces it instead of being added to it.
    field->selectAll();
    const auto revision = settings->revision();
    QTest::keyClick(field, Qt::Key_5);
    QTest::keyClick(field, Qt::Key_0);
    // Storing while typing would save 5 on the way to 50.
    EXPECT_EQ(settings->revision(), revision);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(settings->revision(), revision + 1);
    EXPECT_EQ(settings->historyLimit(), 50);
}

TEST_F(ExportPaneTest, TheStepperStopsAtOneAndAHundred)
{
    const auto pane = makePane();
    settings->setHistoryLimit(99);
    // The first click reaches 100 and the other two must have no effect.
    for (int i = 0; i < 3; ++i)
        pane->historyUpButton()->click();
    test::refreshPanes();
    EXPECT_EQ(settings->historyLimit(), 100);
    EXPECT_EQ(pane->historyField()->text(), "100");
    settings->setHistoryLimit(2);
    const auto revision = settings->revision();
    for (int i = 0; i < 3; ++i)
        pane->historyDownButton()->click();
    EXPECT_EQ(settings->historyLimit(), 1);
    // Going from 2 to 1 is one write; the two clicks at the lower limit must not add more.
    EXPECT_EQ(settings->revision(), revision + 1);
}

TEST_F(ExportPaneTest, TheQualityRowFollowsTheFormatAndKeepsItsValue)
{
    const auto pane = makePane();
    // A child of a window that is not shown does not count as visible, so without this the later
    // check for a visible row could not pass.
    pane->show();
    EXPECT_FALSE(pane->qualityRow()->isVisible());
    QTest::mouseClick(pane->formatControl(), Qt::LeftButton, {}, pane->formatControl()->segmentRect(1).center());
    EXPECT_EQ(settings->imageFormat(), ImageFormat::jpeg);
    // The click has already changed the store; the row appears once the pane has been refreshed.
    test::refreshPanes();
    EXPECT_TRUE(pane->qualityRow()->isVisible());
    EXPECT_EQ(pane->qualityLabel()->text(), "90%");

    pane->qualitySlider()->setValue(pane->qualitySlider()->minimum());
    test::refreshPanes();
    EXPECT_EQ(pane->qualityLabel()->text(), "30%");
    pane->qualitySlider()->setValue(pane->qualitySlider()->maximum());
    test::refreshPanes();
    EXPECT_EQ(pane->qualityLabel()->text(), "100%");
    EXPECT_DOUBLE_EQ(settings->jpegQuality(), 1.0);

    QTest::mouseClick(pane->formatControl(), Qt::LeftButton, {}, pane->formatControl()->segmentRect(0).center());
    EXPECT_EQ(settings->imageFormat(), ImageFormat::png);
    test::refreshPanes();
    EXPECT_FALSE(pane->qualityRow()->isVisible());
    // Switching to PNG hides the row but keeps the quality, ready for a return to JPEG.
    EXPECT_DOUBLE_EQ(settings->jpegQuality(), 1.0);
}

TEST_F(ExportPaneTest, TheFolderDialogStoresThePlainPathOrNothing)
{
    const auto pane = makePane();
    const QString chosen = home.path() + QStringLiteral("/Shots");
    const auto revision = settings->revision();
    dialogAnswer = std::nullopt;
    pane->chooseButton()->click();
    // The dialog gets the full path, not the shortened form with the tilde that the label shows.
    EXPECT_EQ(dialogStart, home.path() + QStringLiteral("/Desktop"));
    EXPECT_EQ(settings->revision(), revision);

    dialogAnswer = chosen;
    pane->chooseButton()->click();
    // Reads the raw key to make sure that the path is stored as chosen; the tilde belongs to the
    // display.
    EXPECT_EQ(settings->defaults().stringForKey(QStringLiteral("export.saveDirectory")), std::optional<QString>(chosen));
    test::refreshPanes();
    EXPECT_EQ(pane->folderLabel()->text(), "~/Shots");
}

TEST_F(ExportPaneTest, TheSwitchesWriteTheirSettings)
{
    const auto pane = makePane();
    // Both switches start on, so a single click on each has to store false.
    EXPECT_TRUE(pane->closeAfterCopySwitch()->isChecked());
    EXPECT_TRUE(pane->closeAfterSaveSwitch()->isChecked());
    pane->closeAfterCopySwitch()->click();
    pane->closeAfterSaveSwitch()->click();
    EXPECT_FALSE(settings->closeAfterCopy());
    EXPECT_FALSE(settings->closeAfterSave());
}

} // namespace
