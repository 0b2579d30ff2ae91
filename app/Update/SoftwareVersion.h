#pragma once

#include <QString>
#include <QStringView>
#include <QVersionNumber>

#include <compare>
#include <optional>

namespace kelvra {

// A release's version as the update feed and the build write it: one or more
// decimal numbers joined by dots ("1.4", "2.10.3"). Nothing else is accepted
// (no "v", suffix, sign, space or empty part), so a feed that names something
// unexpected is refused rather than guessed at.
//
// Versions compare number by number, missing numbers counting as 0: 1.10 is
// after 1.9, and 2 equals 2.0.
class SoftwareVersion {
public:
    [[nodiscard]] static std::optional<SoftwareVersion> parse(QStringView text);

    // As written, for showing to the user.
    const QString& text() const { return m_text; }

    friend bool operator==(const SoftwareVersion& a, const SoftwareVersion& b) { return a.m_number == b.m_number; }
    friend std::strong_ordering operator<=>(const SoftwareVersion& a, const SoftwareVersion& b);

private:
    SoftwareVersion(QString text, QVersionNumber number) : m_text(std::move(text)), m_number(std::move(number)) {}

    QString m_text;
    QVersionNumber m_number; // trailing zeros removed
};

} // namespace kelvra
