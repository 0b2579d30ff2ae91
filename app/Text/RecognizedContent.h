#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace kelvra {

// What reading a whole image found: its text, the payload of a QR code, or
// nothing (no text and no usable code, or the reading failed).
class RecognizedContent {
public:
    enum class Kind { text, code, nothing };

    static RecognizedContent text(QString text) { return {Kind::text, std::move(text)}; }
    static RecognizedContent code(QString payload) { return {Kind::code, std::move(payload)}; }
    static RecognizedContent nothing() { return {Kind::nothing, {}}; }

    Kind kind() const { return m_kind; }
    // The text or the payload; empty for nothing.
    const QString& string() const { return m_string; }

    // The confirmation shown once the content is copied: "Copied “" and the
    // first line of a text (at most 30 characters, longer ones cut to 29 and
    // "…"), with "…" when there is more, then "”"; "Copied link" or "Copied
    // QR code"; "No text found". Characters are what a reader counts as one.
    QString feedback() const;
    // A code whose payload, trimmed, is an http or https address; nothing
    // for any other content.
    std::optional<QUrl> link() const;

    friend bool operator==(const RecognizedContent&, const RecognizedContent&) = default;

private:
    RecognizedContent(Kind kind, QString string) : m_kind(kind), m_string(std::move(string)) {}

    Kind m_kind = Kind::nothing;
    QString m_string;
};

} // namespace kelvra
