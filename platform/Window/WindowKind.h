#pragma once

class QPainterPath;
class QRegion;
class QWidget;

// The few kinds of top-level window the program shows, each set up in one
// place, so that what the window manager and the X server are told about a
// window (override-redirect, type, state, focus, input) never differs
// between two windows of one kind.
namespace kelvra {

enum class WindowKind {
    // The capture overlay over a whole display: override-redirect (no window
    // manager stands between it and the user), frameless and on top; it
    // takes the keyboard itself (takeKeyboardFocus).
    shieldingOverlay,
    // The floating message near the bottom of a screen: a tooltip-type
    // override-redirect window that never takes the focus and lets clicks
    // through unless it has a button.
    toast,
    // The tooltip pill: as the toast, and never takes a click.
    tooltip,
    // A floating tool window that never activates: frameless, on top, on
    // every desktop, kept out of the taskbar and the pager.
    panel,
    // A window over or beside what a capture reads while another program
    // keeps the keyboard (the scrolling capture's frame and panel):
    // override-redirect and on top like the overlay, so it shows above a
    // full-screen window, but it never takes the focus. It takes clicks
    // only when asked to (its first click works: nothing needs focusing).
    // Marked so compositors that honour the hints draw no shadow under it.
    passiveOverlay,
    // The editor over a whole screen: frameless, above ordinary windows, on
    // every desktop, out of the taskbar and the pager. The window manager
    // keeps it (so a save dialog it opens stacks above it) and gives it the
    // keyboard focus; activate it with activateWindow and raise. Draws its
    // own background with translucency.
    editor,
    // A pinned image: a floating tool window as the panel, but one that
    // takes the focus when it is made and when it is clicked, so that its
    // keys reach it (X11 has no key window that leaves another application
    // active).
    pin,
};

enum class ClickHandling { passesThrough, takesClicks };

// Gives a window that is not yet shown the flags, attributes and X
// properties of its kind. Every kind but the overlay draws its own
// background with translucency. `clicks` matters for the toast only: a
// tooltip always lets clicks through, the others always take them.
void applyWindowKind(QWidget& window, WindowKind kind, ClickHandling clicks = ClickHandling::passesThrough);

// Moves the keyboard focus to a shown override-redirect window, which no
// window manager will focus.
void takeKeyboardFocus(QWidget& window);

// Readies a window that takes the keyboard (the settings, the welcome) to be
// shown in front: above ordinary windows when `floating`, and also while
// another window of the program's that stays above them is shown (the
// editor over a whole screen, a pin, a card), which would otherwise hide it
// while it takes the keys typed "into" that window. Call before each show;
// a shown window whose flag changes is hidden, to be shown again.
void keepInFront(QWidget& window, bool floating);

// Waits until the X server has carried out every window request the
// program made so far (a round trip on Qt's own connection), so that a
// screen read that follows sees the windows as they were just shown, hidden
// or reshaped. Off X11 it does nothing.
void syncWindowSystem();

// Whether a compositing manager runs on the window's X screen now (the
// owner of the selection _NET_WM_CM_S<screen>). Without one, translucent
// pixels of a window show as if over black. Asked at each show: a
// compositor may start or stop at any time. Off X11 (offscreen tests) the
// window's own pixels are all there is to see, so this answers true.
bool compositorRunning();

// Cuts a translucent window to its drawn surface when no compositor would
// blend its transparent pixels, so the desktop shows at its rounded corners
// instead of black (a shadow drawn outside the surface is then cut off); with
// a compositor the window keeps its whole rectangle. Call before each show,
// `surface` in the window's own coordinates.
void shapeToSurface(QWidget& window, const QPainterPath& surface);

// Sets a created window's shape to `pixels`, given in the window's own
// device pixels (origin at its top left), so that a shape can match pixel
// for pixel what a screen read of the same place takes, whatever the scale.
// Off X11 it masks the window by the region in its points.
void shapeToPixels(QWidget& window, const QRegion& pixels);

} // namespace kelvra
