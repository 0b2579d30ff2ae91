/*
 * Keeps each mode's name and key letter together in one switch, from which both public lookups
 * read.
 */
#include "app/Capture/CaptureMode.h"

namespace kelvra {

namespace {

struct ModeTexts {
    const char* name = "";
    const char* letter = "";
};

ModeTexts texts(CaptureMode mode)
{
    switch (mode) {
    case CaptureMode::capture:
        return {"Capture", "X"};
    case CaptureMode::measure:
        return {"Measure", "D"};
    case CaptureMode::text:
        return {"Text", "T"};
    case CaptureMode::scroll:
        return {"Scroll", "S"};
    }
    // Reached only by a value outside the enum, which yields empty texts. Without a default case,
    // compilers can warn about an unhandled mode.
    return {};
}

} // namespace

QString name(CaptureMode mode) { return QString::fromLatin1(texts(mode).name); }

QString keyLetter(CaptureMode mode) { return QString::fromLatin1(texts(mode).letter); }

} // namespace kelvra
