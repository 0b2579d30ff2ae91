#pragma once

#include "platform/Screen/X11DisplayLayoutSource.h"

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// The plainest way to read the screen, the baseline of the screen benchmarks:
// one xcb GetImage per display on the calling thread, nothing else.
namespace kelvra::bench {

class BareGetImage {
public:
    BareGetImage()
        : m_connection(xcb_connect(nullptr, nullptr)),
          m_monitors(X11DisplayLayoutSource::monitors().value_or(std::vector<Monitor>{}))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~BareGetImage() { xcb_disconnect(m_connection); }
    BareGetImage(const BareGetImage&) = delete;
    BareGetImage& operator=(const BareGetImage&) = delete;

    // Reads every display once; returns the pixels read.
    std::int64_t readAll()
    {
        std::int64_t pixels = 0;
        for (const Monitor& monitor : m_monitors) {
            const PixelRect& r = monitor.pixels;
            xcb_get_image_reply_t* reply = xcb_get_image_reply(
                m_connection,
                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, std::int16_t(r.x), std::int16_t(r.y),
                              std::uint16_t(r.width), std::uint16_t(r.height), ~0u),
                nullptr);
            if (reply)
                pixels += r.width * r.height;
            std::free(reply);
        }
        return pixels;
    }

    const std::vector<Monitor>& monitors() const { return m_monitors; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    std::vector<Monitor> m_monitors;
};

// The baseline as a benchmark: every display read once per iteration.
inline void bareGetImageBenchmark(benchmark::State& state)
{
    BareGetImage bare;
    std::int64_t pixels = 0;
    for (auto _ : state)
        pixels += bare.readAll();
    state.SetItemsProcessed(pixels);
}

// Whether an X display can be reached at all.
inline bool displayReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

} // namespace kelvra::bench
