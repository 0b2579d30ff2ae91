/*
 * Carries out the copy, save and save-as actions of a floating capture and reports the outcome in
 * a toast. Each action passes the image to the clipboard or file code, then words the message from
 * what came back. Save settings are read afresh from the store on each save, so a changed setting
 * applies to the next one.
 */
#include "app/Pin/CaptureOutputs.h"

#include "app/Editor/Export/ClipboardWriter.h"
#include "app/Editor/Export/FileDialogSavePanel.h"
#include "app/Editor/Export/FileSaver.h"
#include "app/Support/HUDToast.h"

#include <QFileInfo>

namespace kelvra {

namespace {

// Shows the name without its folder: a file at /tmp/a.png gives "Saved a.png".
QString savedText(const QUrl& file) { return QStringLiteral("Saved ") + QFileInfo(file.toLocalFile()).fileName(); }

} // namespace

CaptureOutputs CaptureOutputs::desktop(SettingsStore& settings, std::shared_ptr<Pasteboard> pasteboard)
{
    struct Owned {
        std::shared_ptr<Pasteboard> pasteboard;
        FileDialogSavePanel savePanel;
    };
    // The outputs hold plain references into this heap object, so they stay valid when the struct
    // is copied. The shared pointer stored beside them keeps it alive until the last copy is gone.
    auto owned = std::make_shared<Owned>(Owned{std::move(pasteboard), {}});
    return CaptureOutputs{settings, *owned->pasteboard, owned->savePanel, showHUDToast, owned};
}

void CaptureOutputs::showHUDToast(const QString& text, Lucide icon, const std::optional<Screen>& screen, double seconds)
{
    HUDToast::show(text, icon, screen, seconds);
}

void CaptureOutputs::copy(const QImage& image, double scale, const std::optional<Screen>& screen) const
{
    ClipboardWriter::write(pasteboard, image, scale);
    toast(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck, screen, toastSeconds);
}

bool CaptureOutputs::save(const QImage& image, double scale, const std::optional<Screen>& screen) const
{
    try {
        const QUrl file = FileSaver::saveToDefaultLocation(image, scale, SaveSettings::from(settings));
        toast(savedText(file), Lucide::download, screen, toastSeconds);
        return true;
    } catch (const FileSaveError& error) {
        toast(FileSaver::failureText(error.reason()), Lucide::triangleAlert, screen, toastSeconds);
        return false;
    }
}

void CaptureOutputs::saveAs(const QImage& image, double scale, const std::optional<Screen>& screen,
                            std::function<void()> saved) const
{
    // The callback captures copies of the toast, screen and `saved` instead of `this`, so it does
    // not depend on these outputs still existing when the panel answers.
    FileSaver::saveAs(image, scale, SaveSettings::from(settings), nullptr, savePanel,
                      [toast = toast, screen, saved = std::move(saved)](const SaveAsResult& result) {
                          if (result.failed())
                              toast(FileSaver::failureText(result.failure), Lucide::triangleAlert, screen, toastSeconds);
                          // The failure branch above does not return, so a failed result has to
                          // arrive without a file to stop here, as a cancelled one does.
                          if (!result.file)
                              return;
                          toast(savedText(*result.file), Lucide::download, screen, toastSeconds);
                          if (saved)
                              saved();
                      });
}

} // namespace kelvra
