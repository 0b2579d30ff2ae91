#pragma once

#include "platform/Text/TextEngine.h"
#include "platform/Text/TextEnginePool.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

namespace kelvra {

// Where the trained data is and which of it to load.
struct TesseractSetup {
    // The folder of the trained data; empty: the engine's own default.
    QByteArray dataPath;
    // Trained-data names joined by "+", the first tried first; empty when no
    // usable trained data is installed.
    QByteArray languages;

    // The trained data installed (TESSDATA_PREFIX, else the engine's own
    // folder) for the user's preferred languages.
    static TesseractSetup forUser();
    // The same for given preferred languages (BCP 47, most wanted first).
    static TesseractSetup forLanguages(const QStringList& preferred);
};

// Text through Tesseract's LSTM recogniser, QR codes through ZXing.
//
// Without usable trained data the engine reads no text and says why once
// per factory in the "capture" log; codes are still read.
class TesseractEngine final : public TextEngine {
public:
    // Engines over one setup. The first engine it makes that cannot load the
    // trained data logs so; the others stay silent.
    static TextEnginePool::EngineFactory factory(TesseractSetup setup);
    // A pool of the default size over the user's setup.
    static std::unique_ptr<TextEnginePool> userPool();

    ~TesseractEngine() override;

    RecognitionOutcome<std::vector<EngineLine>> readText(const QImage& image, double scale) override;
    RecognitionOutcome<std::vector<Rect>> findLines(const QImage& image, double scale) override;
    RecognitionOutcome<std::vector<EngineCode>> readCodes(const QImage& image) override;
    QString unusable() const override { return m_unusable; }

private:
    TesseractEngine(const TesseractSetup& setup, std::stop_token shutdown);

    // Gives the engine the image as dark text on light, of a resolution
    // that tells it how large the text is; keeps the grey copy it reads.
    void setImage(const QImage& image, double scale);
    // Forgets the image and what was read in it.
    void clear();

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    // Why no text can be read; empty when the engine is usable.
    QString m_unusable;
    std::stop_token m_shutdown;
    QImage m_grey;
    // How many times m_grey is the image given, on each side.
    int m_enlargement = 1;
};

} // namespace kelvra
