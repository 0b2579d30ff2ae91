#include "platform/Pasteboard/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kelvra {

void ClipboardPasteboard::replaceContents(const QList<PasteboardItem>& forms)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (forms.isEmpty()) {
        clipboard->clear();
        return;
    }
    // Our own QMimeData rather than setImage(): that would offer Qt's image
    // formats re-encoded by Qt, losing the resolution our encoder wrote.
    // QMimeData keeps the types in the order they are set.
    auto* mimeData = new QMimeData;
    for (const PasteboardItem& form : forms)
        mimeData->setData(form.type, form.data);
    clipboard->setMimeData(mimeData); // takes ownership
}

} // namespace kelvra
