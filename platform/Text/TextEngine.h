#pragma once

#include "core/Geometry/Rect.h"

#include <QImage>
#include <QString>

#include <variant>
#include <vector>

namespace kelvra {

// What an engine reads, boxes in pixels of the image it was given (origin
// top left, y down).
struct EngineSymbol {
    QString text;
    Rect box;

    friend bool operator==(const EngineSymbol&, const EngineSymbol&) = default;
};

// A word with its characters in reading order; their texts joined give the
// word's text.
struct EngineWord {
    QString text;
    Rect box;
    std::vector<EngineSymbol> symbols;

    friend bool operator==(const EngineWord&, const EngineWord&) = default;
};

struct EngineLine {
    Rect box;
    std::vector<EngineWord> words;

    friend bool operator==(const EngineLine&, const EngineLine&) = default;
};

// A QR code: its payload as text and the box of its position.
struct EngineCode {
    QString payload;
    Rect box;

    friend bool operator==(const EngineCode&, const EngineCode&) = default;
};

// Why one reading failed; the recognizer logs the description.
struct RecognitionError {
    QString description;

    friend bool operator==(const RecognitionError&, const RecognitionError&) = default;
};

template <class T>
using RecognitionOutcome = std::variant<T, RecognitionError>;

// One text and code reader. An engine is created, used and destroyed on one
// thread (TextEnginePool gives each worker its own); it may keep state
// between readings.
class TextEngine {
public:
    virtual ~TextEngine() = default;

    // The text lines of the image, top to bottom. Scale is the image's pixels
    // per point, which tells the engine how large its text is.
    virtual RecognitionOutcome<std::vector<EngineLine>> readText(const QImage& image, double scale) = 0;
    // The boxes of the image's text lines as the engine lays the page out,
    // top to bottom, without reading them: a small part of readText's work.
    // It may box marks that readText then finds no words in.
    virtual RecognitionOutcome<std::vector<Rect>> findLines(const QImage& image, double scale) = 0;
    // The QR codes of the image.
    virtual RecognitionOutcome<std::vector<EngineCode>> readCodes(const QImage& image) = 0;
    // Why the engine reads no text at all (its language data is missing or
    // cannot be loaded); empty when it reads.
    virtual QString unusable() const { return {}; }
};

} // namespace kelvra
