#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

namespace kelvra {

// Our own windows that a screen read of a region would show (a pin, an open
// editor and its palette, a toast over it), ordered out while a scrolling
// capture reads the region and shown again afterwards, without taking the
// focus from the application being scrolled.
class WindowsAside final {
public:
    WindowsAside() = default;
    ~WindowsAside() { restore(); }
    WindowsAside(const WindowsAside&) = delete;
    WindowsAside& operator=(const WindowsAside&) = delete;

    // Hides every shown top-level window of this program that overlaps the
    // region (Qt's global coordinates). Menus and other pop-ups are left
    // alone: hiding one would close it.
    void setAside(const QRect& region);
    // Shows again those set aside that still exist; they do not activate.
    void restore();

    // The windows set aside now; for tests.
    std::vector<QWidget*> windows() const;

private:
    std::vector<QPointer<QWidget>> m_hidden;
};

} // namespace kelvra
