#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace kelvra {

// Reads a picture file back: a capture of the history, or any file opened
// as one. Every picture kelvra itself can make opens, up to
// CaptureLimits::largestPixelCount pixels (Qt alone refuses anything over
// 128 MiB, a scrolling capture of 17,500 rows at 1920 wide); a file that
// claims more is refused before any pixel is decoded, so that a damaged or
// hostile header cannot make it allocate gigabytes. Any thread.
class ImageFileReader final {
public:
    enum class Failure {
        unreadable,  // the file cannot be opened
        notAPicture, // no picture format knows its bytes
        damaged,     // a picture whose data is cut short or broken
        tooLarge,    // more pixels than any capture kelvra makes
    };

    struct Result {
        QImage image;                   // null on failure
        std::optional<Failure> failure; // set exactly when the image is null
        QSize size;                     // what the file's header says, when it says it
    };

    static Result read(const QString& path);

    // Why, as a clause for the user: "the file is not a picture" and the
    // like; a picture too large names its size.
    static QString describe(Failure failure, QSize size = {});
};

} // namespace kelvra
