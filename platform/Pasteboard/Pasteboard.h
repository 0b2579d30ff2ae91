#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace kelvra {

// One form of what is on the pasteboard: a MIME type and its bytes, or what
// makes them when a reader asks for this form. A form few readers take is
// then neither made nor held until one does.
struct PasteboardItem {
    QString type;
    QByteArray data;
    std::function<QByteArray()> produce = {};

    // The bytes a reader gets: made afresh each time when `produce` is set.
    QByteArray bytes() const { return produce ? produce() : data; }

    // A text in its one plain form: "text/plain" in UTF-8.
    static PasteboardItem plainText(const QString& text) { return {QStringLiteral("text/plain"), text.toUtf8()}; }

    friend bool operator==(const PasteboardItem& a, const PasteboardItem& b)
    {
        return a.type == b.type && a.bytes() == b.bytes();
    }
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
