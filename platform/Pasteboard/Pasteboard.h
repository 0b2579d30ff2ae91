#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kelvra {

// One form of what is on the pasteboard: a MIME type and its bytes.
struct PasteboardItem {
    QString type;
    QByteArray data;

    // A text in its one plain form: "text/plain" in UTF-8.
    static PasteboardItem plainText(const QString& text) { return {QStringLiteral("text/plain"), text.toUtf8()}; }

    friend bool operator==(const PasteboardItem&, const PasteboardItem&) = default;
};

// The system's general pasteboard (the clipboard). Main thread only.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Replaces everything on the pasteboard with these forms of one item,
    // the preferred form first. With no forms the pasteboard is left empty.
    virtual void replaceContents(const QList<PasteboardItem>& forms) = 0;
};

} // namespace kelvra
