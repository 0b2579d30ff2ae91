#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kelvra {

// The contents of a file kelvra keeps but the user (or anyone) may have
// replaced: read only when it is a regular file, never through a link, never
// waiting on a pipe or a device, and never more than a bound.
struct RegularFileContents {
    enum class Outcome {
        read,
        // Nothing has the name: a first launch.
        missing,
        // A link, a folder, a pipe, a device...: `reason` says which.
        notARegularFile,
        // Larger than the bound.
        tooLarge,
        // The system refused; `reason` holds its words.
        unreadable,
    };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    QString reason;

    static RegularFileContents read(const QString& path, std::int64_t maximumBytes);
};

} // namespace kelvra
