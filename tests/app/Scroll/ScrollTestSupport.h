#pragma once

#include "app/Scroll/ScreenScrollCapture.h"
#include "app/Scroll/ScrollFrameSource.h"
#include "app/Support/Scheduler.h"
#include "platform/Capture/DisplaySnapshot.h"
#include "tests/support/WaitUntil.h"

#include <QColorSpace>
#include <QImage>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kelvra::test {

// A page whose every row differs from every other (no row is one colour),
// so that any two frames cut from it match at exactly one shift.
inline QImage distinctRowsPage(int width, int height)
{
    QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t h = std::uint32_t(y + 1) * 2654435761u ^ std::uint32_t(x + 1) * 40503u * 97u;
            row[x] = qRgb(int(h & 255), int((h >> 8) & 255), int((h >> 16) & 255));
        }
    }
    return page;
}

// Whether two pictures hold the same premultiplied RGBA pixels, whatever
// their formats.
inline bool sameRGBA(const QImage& a, const QImage& b)
{
    QImage left = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QImage right = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    left.setColorSpace(QColorSpace());
    right.setColorSpace(QColorSpace());
    return left == right;
}

// Frames cut from a page at scripted rows, or scripted failures; once the
// script is used up its last entry repeats. Counts the frames asked for and
// can hold a request until the test lets it go.
class ScriptedFrameSource final : public ScrollFrameSource {
public:
    enum class Kind {
        at,         // the page from `row`, one frame high
        missing,    // no frame this time
        unreadable, // a picture that cannot be read into pixels
        otherSize,  // a frame one row shorter
    };
    struct Entry {
        Kind kind = Kind::at;
        int row = 0;
    };
    static Entry at(int row) { return {Kind::at, row}; }
    static Entry missing() { return {Kind::missing, 0}; }
    static Entry unreadable() { return {Kind::unreadable, 0}; }
    static Entry otherSize() { return {Kind::otherSize, 0}; }

    ScriptedFrameSource(QImage page, int frameHeight, std::vector<Entry> script)
        : m_page(std::move(page)), m_frameHeight(frameHeight), m_script(std::move(script))
    {
    }

    std::optional<QImage> frame() override
    {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_held; });
        m_waiting = false;
        const Entry entry = m_script[std::min(m_served, m_script.size() - 1)];
        ++m_served;
        switch (entry.kind) {
        case Kind::at:
            return m_page.copy(0, entry.row, m_page.width(), m_frameHeight);
        case Kind::missing:
            return std::nullopt;
        case Kind::unreadable:
            return QImage();
        case Kind::otherSize:
            return m_page.copy(0, 0, m_page.width(), m_frameHeight - 1);
        }
        return std::nullopt;
    }

    std::size_t served() const
    {
        const std::lock_guard lock(m_mutex);
        return m_served;
    }
    // While held, a request waits inside frame().
    void hold(bool held)
    {
        const std::lock_guard lock(m_mutex);
        m_held = held;
        m_changed.notify_all();
    }
    bool isWaiting() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }

private:
    const QImage m_page;
    const int m_frameHeight;
    const std::vector<Entry> m_script;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_served = 0;
    bool m_held = false;
    bool m_waiting = false;
};

// The snapshot of a 1000 x 800-point display with id 1 at `scale`; the
// picture is not needed.
inline DisplaySnapshot testSnapshot(double scale)
{
    const Rect frame(0, 0, 1000, 800);
    return DisplaySnapshot{1, Screen{1, frame, scale, nullptr, frame}, QImage(), scale, PixelPoint{}, std::nullopt};
}

// Runs passes of the capture loop on the fake clock until the source was
// asked for `count` frames in all: the report of every frame before the
// last has arrived by then.
inline bool runUntilServed(FakeClock& clock, const ScriptedFrameSource& source, std::size_t count)
{
    return waitUntil([&] {
        clock.advance(0.030);
        return source.served() >= count;
    });
}

} // namespace kelvra::test
