#pragma once

#include <QString>

#include <variant>

namespace kelvra {

// Why reading the screen failed. The description is what the capture flow
// logs ("snapshot failed: %s").
struct CaptureError {
    enum class Kind {
        // No display was listed, or none was left after pairing with screens.
        noDisplays,
        // The screen could not be read; the description says why.
        failed,
    };
    Kind kind = Kind::failed;
    QString description;

    static CaptureError noDisplays()
    {
        return {Kind::noDisplays, QStringLiteral("No displays available for capture.")};
    }
    static CaptureError failed(QString description) { return {Kind::failed, std::move(description)}; }

    friend bool operator==(const CaptureError&, const CaptureError&) = default;
};

// A value or the reason there is none.
template <class T>
using CaptureOutcome = std::variant<T, CaptureError>;

} // namespace kelvra
