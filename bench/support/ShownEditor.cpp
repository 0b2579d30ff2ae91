#include "bench/support/ShownEditor.h"

#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"

#include <QCoreApplication>

namespace kelvra::bench {

void paintPending() { QCoreApplication::processEvents(); }

std::unique_ptr<EditorWindowController> showEditor(const QImage& image, double scale, QSize window,
                                                   SettingsStore& settings, std::shared_ptr<Pasteboard> pasteboard,
                                                   EditorOpening opening)
{
    settings.defaults().registerDefaults(SettingsKeys::defaults());
    const Rect frame(0, 0, window.width(), window.height());
    const Screen screen{std::nullopt, frame, scale, nullptr, frame};
    EditorServices services;
    services.pasteboard = std::move(pasteboard);
    services.screenPicture = [](const Screen&) { return QImage(); };
    std::unique_ptr<EditorWindowController> editor = EditorWindowController::create(
        image, scale, screen, settings, opening.selection, {}, std::move(opening.outline), std::move(services));
    if (opening.prepare)
        opening.prepare(*editor);
    editor->present();
    paintPending();
    paintPending();
    return editor;
}

} // namespace kelvra::bench
