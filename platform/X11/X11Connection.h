#pragma once

#include <xcb/xcb.h>

#include <QByteArray>

#include <mutex>
#include <string>
#include <unordered_map>

namespace kelvra::x11 {

// The process's own connection to the X server for reading the screen:
// display pictures, the window list, window shapes and the pointer image.
//
// It is separate from Qt's connection on purpose: it works whatever platform
// plugin Qt loaded (the benchmarks and some tests run Qt offscreen), errors of
// its requests come back to the code that made them instead of Qt's error
// log, and the grabs that run on worker threads never wait behind Qt's event
// reading. xcb connections may be used from several threads at once.
class X11Connection {
public:
    // Opened from $DISPLAY on first use and kept for the life of the process.
    // None when no X server can be reached (a Wayland session without X11).
    static X11Connection* shared();

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_screen->root; }
    const xcb_screen_t& screen() const { return *m_screen; }
    // The number of that screen on the server (the N of ":0.N").
    int screenNumber() const { return m_screenNumber; }
    // False once the server went away; every request then fails.
    bool isAlive() const;

    // The root's pixels arrive as 32-bit words 0x??RRGGBB in this machine's
    // byte order (B, G, R, unused in memory), which is what every common 24-
    // and 32-bit X server sends. Other layouts are not read.
    bool rootPixelsAreBGRX() const { return m_rootPixelsAreBGRX; }
    bool hasSharedMemory() const { return m_hasSharedMemory; }
    bool hasXFixes() const { return m_hasXFixes; }
    bool hasShape() const { return m_hasShape; }
    // RandR 1.5 monitors, the screens Qt shows.
    bool hasMonitors() const { return m_hasMonitors; }

    // The atom of a name, interned on first use and remembered (an atom lives
    // as long as the server). XCB_ATOM_NONE when the request fails.
    xcb_atom_t atom(const QByteArray& name);
    // The atom of a name some client already interned, without creating it;
    // XCB_ATOM_NONE otherwise.
    xcb_atom_t existingAtom(const QByteArray& name);

private:
    X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen, int screenNumber);
    xcb_atom_t lookUpAtom(const QByteArray& name, bool onlyIfExists);
    void probeExtensions();
    bool probeRootPixelLayout() const;

    xcb_connection_t* m_connection = nullptr;
    const xcb_screen_t* m_screen = nullptr;
    int m_screenNumber = 0;
    bool m_rootPixelsAreBGRX = false;
    bool m_hasSharedMemory = false;
    bool m_hasXFixes = false;
    bool m_hasShape = false;
    bool m_hasMonitors = false;
    std::mutex m_atomsMutex;
    std::unordered_map<std::string, xcb_atom_t> m_atoms;
};

} // namespace kelvra::x11
