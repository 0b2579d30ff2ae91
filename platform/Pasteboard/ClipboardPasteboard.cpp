#include "platform/Pasteboard/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kelvra {

namespace {

// The forms as Qt offers them to other programs: each form's bytes are asked
// for when a program reads that form, so a form made on request is made then.
class OfferedForms final : public QMimeData {
public:
    explicit OfferedForms(QList<PasteboardItem> forms) : m_forms(std::move(forms)) {}

    QStringList formats() const override
    {
        QStringList types;
        for (const PasteboardItem& form : m_forms)
            types.append(form.type);
        return types;
    }

    bool hasFormat(const QString& type) const override { return find(type) != nullptr; }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        const PasteboardItem* form = find(type);
        return form ? QVariant(form->bytes()) : QVariant();
    }

private:
    const PasteboardItem* find(const QString& type) const
    {
        for (const PasteboardItem& form : m_forms)
            if (form.type == type)
                return &form;
        return nullptr;
    }

    QList<PasteboardItem> m_forms;
};

} // namespace

void ClipboardPasteboard::replaceContents(const QList<PasteboardItem>& forms)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (forms.isEmpty()) {
        clipboard->clear();
        return;
    }
    // Our own QMimeData rather than setImage(): that would offer Qt's image
    // formats re-encoded by Qt, losing the resolution our encoder wrote.
    // The types are offered in the order given.
    clipboard->setMimeData(new OfferedForms(forms)); // takes ownership
}

} // namespace kelvra
