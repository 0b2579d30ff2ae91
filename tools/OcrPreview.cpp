// Reads the text of a picture the way the overlay's text mode does and
// writes the picture back with what was read drawn over it: every token box
// in cyan, every line box in orange, every QR code in magenta, and the text
// of each line in a panel beside it, for a person to compare.
//
//   OcrPreview OUT [picture.png [scale]]
//
// Without a picture it reads a sample of its own at scale 1 and 2: text in
// several faces and sizes, dark on light and light on dark, and a line of
// Chinese with Latin words (read in Chinese and English).

#include "app/Text/TextRecognizer.h"
#include "platform/Text/OpenMpThreadLimit.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/Text/TesseractEngine.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPainter>

#include <cstdio>
#include <optional>

using namespace kelvra;

namespace {

// Everything is laid out in a fixed 720 by 300 space and enlarged by the painter. Scale 2
// therefore gives 1440 by 600 pixels with glyphs drawn at the larger size, not a stretched copy of
// the small picture.
QImage sample(double scale)
{
    QImage image(QSize(int(720 * scale), int(300 * scale)), QImage::Format_RGB32);
    image.fill(QColor(250, 250, 248));
    QPainter painter(&image);
    painter.scale(scale, scale);
    // The point given is the left end of the text's baseline, not the top of its box.
    const auto line = [&](const char* family, int size, QColor ink, QPointF at, const QString& text) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(size);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(at, text);
    };
    const QColor dark(24, 24, 28);
    line("WenQuanYi Micro Hei", 18, dark, {20, 34}, QStringLiteral("Hello世界 foo 中文文本识别"));
    line("Liberation Sans", 16, dark, {20, 72}, QStringLiteral("Quarterly report shows steady growth in every region"));
    line("Liberation Serif", 18, dark, {20, 104}, QStringLiteral("Meeting moved to Thursday afternoon, room 4471"));
    line("DejaVu Sans", 14, dark, {20, 132}, QStringLiteral("Download the latest version of the editor here"));
    line("Liberation Mono", 14, dark, {20, 158}, QStringLiteral("build 2048 finished in 38 seconds"));
    // Covers the lower part from 190 down to 300. It has to be filled before the light lines,
    // whose baselines at 226, 256 and 282 lie inside it.
    painter.fillRect(QRectF(0, 190, 720, 110), QColor(36, 38, 42));
    const QColor light(236, 236, 236);
    line("Liberation Sans", 16, light, {20, 226}, QStringLiteral("Light text on a dark panel reads as well"));
    line("DejaVu Sans", 13, light, {20, 256}, QStringLiteral("status: connected to the server since Monday"));
    line("Liberation Sans", 20, light, {380, 282}, QStringLiteral("Open   Save   Print"));
    return image;
}

// Turns the recognizer's callback into a plain return value by running a local event loop until
// the result arrives. The callback has to come while exec() is running, since a quit() made before
// it has no effect.
TextMap read(const TextRecognizer& recognizer, const QImage& image, double scale)
{
    QEventLoop loop;
    std::optional<TextMap> map;
    recognizer.read(image, scale, {}, &loop, [&](TextMap result) {
        map = std::move(result);
        loop.quit();
    });
    loop.exec();
    // An empty map stands for a loop that ended without a result.
    return map.value_or(TextMap());
}

// Works in two coordinate systems: the picture is copied in pixels, then the painter is scaled so
// that boxes and text can be placed in points.
QImage annotated(const QImage& picture, double scale, const TextMap& map)
{
    const int panel = int(520 * scale);
    QImage out(picture.width() + panel, picture.height(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    // Drawn before scale() is applied; after it, the picture would be enlarged a second time.
    painter.drawImage(0, 0, picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const auto outline = [&](const Rect& box, QColor colour) {
        // The painter's scale cancels this division, so outlines stay one pixel wide: at scale 2,
        // 0.5 times 2.
        painter.setPen(QPen(colour, 1 / scale));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.toQRectF());
    };
    for (const TextLine& line : map.lines()) {
        // Grown by 2 on each side so that the orange frame doesn't fall on the cyan boxes of its
        // tokens.
        outline(line.box.insetBy(-2, -2), QColor(255, 140, 0));
        for (const TextFragment& token : line.tokens)
            outline(token.box, QColor(0, 170, 230));
    }
    for (const TextFragment& code : map.codes())
        outline(code.box, QColor(220, 0, 200));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Converts the pixel width back to points, plus a gap of 12. The sample gives 732 at both
    // scales, since 1440 / 2 equals 720.
    const double left = picture.width() / scale + 12;
    for (int index = 0; index < int(map.lines().size()); ++index) {
        const TextLine& line = map.lines()[std::size_t(index)];
        QStringList tokens;
        for (const TextFragment& token : line.tokens)
            tokens.append(token.text);
        // Each line's text sits level with its box in the picture. The 4 lowers the baseline so
        // that the 12 pixel letters are roughly centred on it.
        painter.drawText(QPointF(left, line.box.midY() + 4),
                         QStringLiteral("%1 │ %2").arg(index).arg(tokens.join(QStringLiteral(" │ "))));
    }
    for (const TextFragment& code : map.codes())
        painter.drawText(QPointF(left, code.box.midY()), QStringLiteral("code: ") + code.text);
    return out;
}

} // namespace

// Returns 1 when the folder can't be made, the picture can't be read or a result can't be saved,
// and 0 otherwise.
int main(int argc, char** argv)
{
    restartWithOpenMpThreadLimit(argv);
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin. A value already in the environment wins; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    std::vector<std::pair<QImage, double>> pictures;
    QStringList languages;
    if (argc > 2) {
        const QImage given(QString::fromLocal8Bit(argv[2]));
        if (given.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        pictures.emplace_back(given, argc > 3 ? QString::fromLocal8Bit(argv[3]).toDouble() : 1.0);
        // A given picture is read in the user's own interface languages, while the sample uses a
        // fixed list that matches its text.
        languages = QLocale::system().uiLanguages();
    } else {
        pictures.emplace_back(sample(1), 1);
        pictures.emplace_back(sample(2), 2);
        languages = QStringList{"zh-Hans", "en-US"};
    }
    const TesseractSetup setup = TesseractSetup::forLanguages(languages);
    std::printf("languages %s from %s\n", setup.languages.constData(), setup.dataPath.constData());
    // Declared before the recognizer that is handed it, so it is destroyed after it.
    RecordingPasteboard noClipboard;
    const TextRecognizer recognizer(
        std::make_shared<TextEnginePool>(TesseractEngine::factory(setup), TextEnginePool::defaultWorkerCount()),
        noClipboard);
    // One recognizer and its engine pool serve all the pictures, one at a time, because read()
    // blocks until its result is in.
    for (const auto& [picture, scale] : pictures) {
        const TextMap map = read(recognizer, picture, scale);
        // The scale is printed in its shortest form: 1 gives ocr-scale1.png and 1.5 gives
        // ocr-scale1.5.png.
        const QString path = folder.filePath(QStringLiteral("ocr-scale%1.png").arg(scale));
        // The first failed save ends the run, and pictures written before it stay in the folder.
        if (!annotated(picture, scale, map).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s: %zu lines, %zu codes\n", qPrintable(path), map.lines().size(), map.codes().size());
    }
    return 0;
}
