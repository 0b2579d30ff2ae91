/*
 * Runs the save panel without a user: opens the dialog, then accepts it, rejects it or destroys
 * its window, and checks that the completion is called exactly once, with the chosen path or with
 * nothing. The answers are collected in a list, so a second call would show as a second entry.
 */
#include "app/Editor/Export/FileDialogSavePanel.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <vector>

using namespace kelvra;

namespace {

// Searches all widgets of the application, since run() returns no dialog. Only a visible one
// counts: a dialog that has closed but is not deleted yet is passed over.
QFileDialog* openDialog()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A panel run without a window, and its answers.
struct Answers {
    SavePanel::Completion completion()
    {
        // Holds a pointer to this object, which must therefore stay in place and outlive any
        // dialog that can still answer.
        return [this](std::optional<QString> path) { paths.push_back(std::move(path)); };
    }
    // The dialog it opened.
    QFileDialog* runPanel(const SavePanelRequest& request)
    {
        panel.run(request, nullptr, completion());
        return openDialog();
    }
    FileDialogSavePanel panel;
    std::vector<std::optional<QString>> paths;
};

} // namespace

TEST(FileDialogSavePanel, StartsInTheFolderWithTheNameAndAnswersTheChosenPath)
{
    QTemporaryDir root;
    Answers answers;
    // The QPointer turns null when the dialog is deleted, which the wait below relies on.
    QPointer<QFileDialog> dialog = answers.runPanel({root.path(), "Kelvra 2025-03-03 at 14.05.09.jpg"});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(root.path()).absolutePath());
    EXPECT_EQ(dialog->selectedFiles(), QStringList{root.filePath("Kelvra 2025-03-03 at 14.05.09.jpg")});
    EXPECT_EQ(dialog->defaultSuffix(), "jpg");
    EXPECT_TRUE(answers.paths.empty());

    dialog->selectFile(root.filePath("chosen.png"));
    static_cast<QDialog*>(dialog.data())->accept(); // QFileDialog makes its override protected
    ASSERT_EQ(answers.paths.size(), 1u);
    EXPECT_EQ(answers.paths[0], root.filePath("chosen.png"));
    ASSERT_TRUE(test::waitUntil([&] { return dialog.isNull(); })); // released after closing
    // Counted again, since deleting the dialog must not answer a second time.
    EXPECT_EQ(answers.paths.size(), 1u);
}

TEST(FileDialogSavePanel, CancelAnswersNothingOnce)
{
    QTemporaryDir root;
    Answers answers;
    QPointer<QFileDialog> dialog = answers.runPanel({root.path(), "a.png"});
    ASSERT_TRUE(dialog);
    dialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.isNull(); }));
    ASSERT_EQ(answers.paths.size(), 1u);
    EXPECT_FALSE(answers.paths[0]);
}

TEST(FileDialogSavePanel, ASheetWhoseWindowClosesAnswersNothingOnce)
{
    QTemporaryDir root;
    auto window = std::make_unique<QWidget>();
    window->show();
    FileDialogSavePanel panel;
    Answers answers;
    panel.run({root.path(), "a.png"}, window.get(), answers.completion());
    // With a window given, the dialog is found among that window's children.
    QFileDialog* dialog = window->findChild<QFileDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // Deletes the dialog along with its parent, with neither accept nor reject called by the test.
    // The answer must be there when this returns, as nothing waits for it.
    window.reset();
    ASSERT_EQ(answers.paths.size(), 1u);
    EXPECT_FALSE(answers.paths[0]);
}
