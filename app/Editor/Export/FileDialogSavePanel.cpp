#include "app/Editor/Export/FileDialogSavePanel.h"

#include <QDir>
#include <QFileDialog>

#include <memory>

namespace kelvra {

namespace {

const QString pngFilter = QStringLiteral("PNG image (*.png)");
const QString jpegFilter = QStringLiteral("JPEG image (*.jpg *.jpeg)");

// Calls the completion on the first report only: the dialog reports once
// when it finishes, and once more when it is destroyed (its window may be
// closed under it, which ends it without finishing).
class CompletionOnce {
public:
    explicit CompletionOnce(SavePanel::Completion done) : m_done(std::move(done)) {}

    void operator()(std::optional<QString> path)
    {
        if (!m_done)
            return;
        SavePanel::Completion done = std::move(m_done);
        m_done = nullptr;
        done(std::move(path));
    }

private:
    SavePanel::Completion m_done;
};

} // namespace

void FileDialogSavePanel::run(const SavePanelRequest& request, QWidget* window, Completion done)
{
    auto* dialog = new QFileDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({pngFilter, jpegFilter});
    const bool startsAsJpeg = request.fileName.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
                              request.fileName.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
    dialog->selectNameFilter(startsAsJpeg ? jpegFilter : pngFilter);
    dialog->setDefaultSuffix(startsAsJpeg ? QStringLiteral("jpg") : QStringLiteral("png"));
    // A name typed without an extension gets the one of the chosen type.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        dialog->setDefaultSuffix(filter == jpegFilter ? QStringLiteral("jpg") : QStringLiteral("png"));
    });
    dialog->setDirectory(request.directory);
    dialog->selectFile(QDir(request.directory).filePath(request.fileName));
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);

    auto finish = std::make_shared<CompletionOnce>(std::move(done));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, finish](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty())
            (*finish)(files.first());
        else
            (*finish)(std::nullopt);
    });
    QObject::connect(dialog, &QObject::destroyed, [finish] { (*finish)(std::nullopt); });

    // Never a nested event loop (exec()): the panel answers through
    // `finished`, blocking only its window, or the application without one.
    if (window) {
        dialog->open();
    } else {
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
    }
    dialog->raise();
    dialog->activateWindow();
}

} // namespace kelvra
