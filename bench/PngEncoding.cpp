// Saving or copying a capture is the step a user waits on. Our PNG encoder
// is timed against Qt's default PNG writer (libpng's defaults: zlib level 6
// and the adaptive choice among all five filters) on three pictures:
//   0  a 5120 x 2880 desktop screenshot at scale 2 (windows, text, gradients)
//   1  a 3840 x 2160 screen of code in a dark editor
//   2  a 5120 x 2880 photo-like picture (smooth colour waves plus noise)
// at 1 thread, 4 threads and every hardware thread. The file sizes are
// reported against Qt's too (ours do not depend on the thread count). Every
// file ours wrote is read back with Qt's reader (libpng), and its pixels
// must be the picture's exactly.
//
// A save the user makes after kelvra sat idle must cost what a save in a
// row does: each sample is a process of its own that warms up as kelvra
// does at launch, saves once, sits idle for 90 seconds and times one more
// save of the desktop screenshot, against the warm median.
#include "bench/support/BenchRatios.h"

#include "core/Rendering/Encoding/PngEncoder.h"
#include "core/Rendering/WorkerPool.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QThread>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>

using namespace kelvra;

namespace {

enum Picture { uiScreenshot, textScreen, photoLike };
const std::array<const char*, 3> pictureNames{"UI screenshot 5120x2880", "text screen 3840x2160",
                                              "photo-like 5120x2880"};

// Inputs shrink in the smoke run (a debug build with sanitizers).
int scaled(int pixels) { return bench::smokeMode() ? pixels / 8 : pixels; }

// Picks words deterministically on every platform (no distribution objects,
// whose output the standard leaves open).
class Words {
public:
    explicit Words(std::uint32_t seed) : m_random(seed) {}
    std::uint32_t below(std::uint32_t n) { return std::uint32_t(m_random() % n); }
    QString line(int words)
    {
        static const char* const vocabulary[] = {
            "capture", "window",  "const",  "return",  "auto", "image",  "pixel",    "scale",  "for",
            "if",      "else",    "struct", "void",    "int",  "double", "width",    "height", "std::vector",
            "QImage",  "painter", "->",     "=",       "==",   "{",      "}",        "(",      ")",
            "0",       "1",       "255",    "nullptr", "true", "false",  "settings", "export", "//"};
        QString text;
        for (int i = 0; i < words; ++i) {
            if (i)
                text += ' ';
            text += QLatin1String(vocabulary[below(std::size(vocabulary))]);
        }
        return text;
    }

private:
    std::mt19937 m_random;
};

void window(QPainter& painter, const QRectF& frame, const QString& title, Words& words, const QColor& body)
{
    // Soft shadow from a few translucent outlines.
    for (int i = 8; i > 0; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 6));
        painter.drawRoundedRect(frame.adjusted(-i * 3, -i * 2, i * 3, i * 4), 24 + i, 24 + i);
    }
    QPainterPath outline;
    outline.addRoundedRect(frame, 24, 24);
    painter.fillPath(outline, body);
    painter.save();
    painter.setClipPath(outline);
    painter.fillRect(QRectF(frame.left(), frame.top(), frame.width(), 72), QColor(236, 236, 240));
    painter.fillRect(QRectF(frame.left(), frame.top() + 72, 440, frame.height()), body.darker(108));
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor(i == 0 ? 0xFF5F57 : i == 1 ? 0xFEBC2E : 0x28C840));
        painter.drawEllipse(QPointF(frame.left() + 36 + i * 40, frame.top() + 36), 12, 12);
    }
    QFont font("DejaVu Sans");
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 70));
    painter.drawText(QRectF(frame.left(), frame.top(), frame.width(), 72), Qt::AlignCenter, title);
    font.setPixelSize(24);
    painter.setFont(font);
    for (int row = 0; row < int((frame.height() - 100) / 52); ++row) {
        painter.setPen(QColor(80, 80, 90));
        painter.drawText(QPointF(frame.left() + 40, frame.top() + 130 + row * 52), words.line(2));
        painter.setPen(row % 5 == 0 ? QColor(30, 100, 200) : QColor(40, 40, 48));
        painter.drawText(QPointF(frame.left() + 480, frame.top() + 130 + row * 52),
                         words.line(3 + int(words.below(9))));
    }
    for (int i = 0; i < 4; ++i) {
        QRadialGradient icon(QPointF(frame.right() - 120 - i * 110, frame.bottom() - 90), 40);
        icon.setColorAt(0, QColor(120 + i * 30, 180, 255 - i * 40));
        icon.setColorAt(1, QColor(20, 60 + i * 30, 140));
        painter.setBrush(icon);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(frame.right() - 120 - i * 110, frame.bottom() - 90), 40, 40);
    }
    painter.restore();
}

QImage makeUiScreenshot()
{
    QImage image(scaled(5120), scaled(2880), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(image.width() / 5120.0, image.height() / 2880.0);
    QLinearGradient wallpaper(0, 0, 5120, 2880);
    wallpaper.setColorAt(0, QColor(38, 70, 140));
    wallpaper.setColorAt(1, QColor(150, 80, 160));
    painter.fillRect(QRectF(0, 0, 5120, 2880), wallpaper);
    QRadialGradient blob(QPointF(3600, 900), 1400);
    blob.setColorAt(0, QColor(255, 190, 120, 160));
    blob.setColorAt(1, QColor(255, 190, 120, 0));
    painter.fillRect(QRectF(0, 0, 5120, 2880), blob);
    painter.fillRect(QRectF(0, 0, 5120, 56), QColor(30, 30, 34, 220));
    Words words(42);
    window(painter, QRectF(240, 200, 2600, 1900), "main.cpp", words, QColor(252, 252, 253));
    window(painter, QRectF(2300, 700, 2100, 1500), "Settings", words, QColor(246, 246, 248));
    window(painter, QRectF(900, 1500, 2200, 1200), "Documentation", words, QColor(255, 255, 255));
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv(i * 30, 160, 230));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(1800 + i * 130, 2800), 48, 48);
    }
    return image;
}

QImage makeTextScreen()
{
    QImage image(scaled(3840), scaled(2160), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(image.width() / 3840.0, image.height() / 2160.0);
    painter.fillRect(QRectF(0, 0, 3840, 2160), QColor(30, 31, 34));
    painter.fillRect(QRectF(0, 0, 3840, 40), QColor(43, 45, 48));
    painter.fillRect(QRectF(0, 2130, 3840, 30), QColor(60, 63, 65));
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(13);
    painter.setFont(font);
    Words words(7);
    const QColor palette[] = {QColor(204, 120, 50), QColor(169, 183, 198), QColor(106, 135, 89), QColor(104, 151, 187),
                              QColor(128, 128, 128)};
    for (int pane = 0; pane < 3; ++pane) {
        const double left = pane * 1280.0;
        painter.fillRect(QRectF(left + 1278, 40, 2, 2090), QColor(50, 50, 50));
        for (int row = 0; row < 130; ++row) {
            const double y = 60 + row * 16;
            painter.setPen(QColor(96, 99, 102));
            painter.drawText(QPointF(left + 8, y), QString::number(row + 1));
            const int indent = int(words.below(5)) * 4;
            painter.setPen(palette[words.below(std::size(palette))]);
            painter.drawText(QPointF(left + 56 + indent * 8, y), words.line(2 + int(words.below(12))));
        }
    }
    return image;
}

QImage makePhotoLike()
{
    QImage image(scaled(5120), scaled(2880), QImage::Format_RGB32);
    std::uint32_t state = 2463534242u;
    const auto noise = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % 7) - 3;
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double u = x / 640.0, v = y / 480.0;
            const auto channel = [&](double base, double phase) {
                return std::clamp(int(base + 60 * std::sin(u + phase) * std::cos(v * 0.7 + phase)) + noise(), 0, 255);
            };
            line[x] = qRgb(channel(140, 0), channel(120, 1.3), channel(100, 2.6));
        }
    }
    return image;
}

const QImage& picture(int which)
{
    static std::map<int, QImage> cache;
    auto found = cache.find(which);
    if (found == cache.end()) {
        const QImage image = which == uiScreenshot ? makeUiScreenshot()
                             : which == textScreen ? makeTextScreen()
                                                   : makePhotoLike();
        found = cache.emplace(which, image).first;
    }
    return found->second;
}

QByteArray qtPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

std::map<int, qsizetype>& qtSizes()
{
    static std::map<int, qsizetype> sizes;
    return sizes;
}

void BM_QtPng(benchmark::State& state)
{
    const QImage& image = picture(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = qtPng(image);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    qtSizes()[int(state.range(0))] = size;
    state.counters["MB"] = double(size) / 1e6;
}

void reportSizeOnce(int which, qsizetype ours)
{
    static std::set<int> reported;
    const auto qt = qtSizes().find(which);
    if (qt == qtSizes().end() || qt->second == 0 || !reported.insert(which).second)
        return;
    bench::reportValue(std::string("PNG size ours / Qt, ") + pictureNames[std::size_t(which)],
                       double(ours) / double(qt->second), bench::Goal::atMost, which == photoLike ? 1.2 : 1.1);
}

// Whether the file decodes, with a reader other than ours, to exactly the
// picture's pixels. The bytes are compared, not the images: the file's
// sRGB tag gives the decoded image a colour space the picture lacks.
bool roundTrips(const QByteArray& png, const QImage& image)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
    const QImage expected = image.convertToFormat(QImage::Format_ARGB32);
    if (decoded.size() != expected.size())
        return false;
    for (int y = 0; y < expected.height(); ++y)
        if (std::memcmp(decoded.constScanLine(y), expected.constScanLine(y), std::size_t(expected.width()) * 4) != 0)
            return false;
    return true;
}

void BM_KelvraPng(benchmark::State& state)
{
    const int which = int(state.range(0));
    const QImage& image = picture(which);
    const PngEncoder encoder(int(state.range(1)));
    QByteArray written;
    for (auto _ : state) {
        const auto bytes = encoder.encode(image, 144);
        if (!bytes) {
            state.SkipWithError("encode failed");
            return;
        }
        written = *bytes;
        benchmark::DoNotOptimize(bytes->constData());
    }
    if (!roundTrips(written, image)) {
        state.SkipWithError("the file does not decode to the picture's pixels");
        return;
    }
    reportSizeOnce(which, written.size());
    state.counters["MB"] = double(written.size()) / 1e6;
}

// Idle time before the timed save, and the time between two children's
// saves, so that no two run at once.
double idleSeconds() { return bench::smokeMode() ? 0.05 : 90; }
constexpr double secondsBetweenSaves = 2;

// In a fresh process: kelvra's launch warm-up of the encoder, one save, an
// idle wait, then the timed save; the argument is the wait in seconds.
const bool saveAfterIdleMeasurement = bench::registerChildMeasurement("save-after-idle", [](const std::string& wait) {
    const QImage& image = picture(uiScreenshot);
    PngEncoder::warmUp();
    const PngEncoder encoder;
    if (!encoder.encode(image, 144))
        return -1.0;
    QThread::usleep(static_cast<unsigned long>(std::stod(wait) * 1e6));
    QElapsedTimer timer;
    timer.start();
    const auto bytes = encoder.encode(image, 144);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return bytes && roundTrips(*bytes, image) ? seconds : -1.0;
});

// The samples of all repetitions are taken at once by as many children,
// started together and saving one after another; each repetition reports
// the next.
void BM_SaveAfterIdle(benchmark::State& state)
{
    static std::vector<std::optional<double>> samples;
    static std::size_t next = 0;
    if (next == samples.size()) {
        std::vector<std::string> waits;
        for (int i = 0; i < bench::repetitions(); ++i)
            waits.push_back(std::to_string(idleSeconds() + i * secondsBetweenSaves));
        samples = bench::measureInChildren("save-after-idle", waits);
        next = 0;
    }
    const std::optional<double> seconds = samples[next++];
    for (auto _ : state) {
        if (!seconds || *seconds < 0) {
            state.SkipWithError("the child's save failed");
            break;
        }
        state.SetIterationTime(*seconds);
    }
}

// Registered at start-up: the thread counts depend on the machine.
const bool registered = [] {
    const int cores = WorkerPool::idealThreads();
    std::set<int> threadCounts{1, 4, cores};
    for (int which : {uiScreenshot, textScreen, photoLike})
        benchmark::RegisterBenchmark("BM_QtPng", BM_QtPng)->Arg(which)->UseRealTime()->Unit(benchmark::kMillisecond);
    for (int which : {uiScreenshot, textScreen, photoLike})
        for (int threads : threadCounts) {
            benchmark::RegisterBenchmark("BM_KelvraPng", BM_KelvraPng)
                ->Args({which, threads})
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
            // 10x faster with 8 threads, 5x with 4, 3x with 1.
            const double bound = threads >= 8 ? 0.1 : threads >= 4 ? 0.2 : 1.0 / 3;
            bench::declareTimeRatio(std::string("PNG time ours / Qt, ") + pictureNames[std::size_t(which)] + ", " +
                                        std::to_string(threads) + " thread" + (threads > 1 ? "s" : ""),
                                    "BM_KelvraPng/" + std::to_string(which) + "/" + std::to_string(threads) +
                                        "/real_time",
                                    "BM_QtPng/" + std::to_string(which) + "/real_time", bench::Goal::atMost, bound);
        }
    benchmark::RegisterBenchmark("BM_SaveAfterIdle", BM_SaveAfterIdle)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    bench::declareTimeRatio(std::string("one save after 90 s idle / a save in a row, ") + pictureNames[uiScreenshot] +
                                ", " + std::to_string(cores) + " threads",
                            "BM_SaveAfterIdle/iterations:1/manual_time",
                            "BM_KelvraPng/0/" + std::to_string(cores) + "/real_time", bench::Goal::atMost, 1.3);
    return true;
}();

} // namespace
