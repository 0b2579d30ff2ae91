/*
 * Restyles push buttons by filling one style sheet template with palette roles, which lets both
 * variants share their shape and differ in colours and font weight.
 */
#include "app/Support/GlassButtons.h"

#include <QPushButton>

namespace kelvra {

namespace {

// A bordered, rounded button in colours of the window's palette (light or
// dark, as the window is).
QString borderedStyle(QLatin1StringView fill, QLatin1StringView border, QLatin1StringView text,
                      QLatin1StringView pressed, QLatin1StringView weight)
{
    // The arguments go in by number, not by place in the text: %1 is the fill though %2 occurs
    // first. Qt resolves the roles in palette() against the button's palette.
    return QStringLiteral("QPushButton { border: 1px solid palette(%2); border-radius: 6px; padding: 3px 12px;"
                          " background: palette(%1); color: palette(%3); font-weight: %5; }"
                          " QPushButton:pressed { background: palette(%4); }"
                          " QPushButton:disabled { color: palette(mid); }")
        .arg(fill, border, text, pressed, weight);
}

} // namespace

void glassButton(QPushButton& button)
{
    button.setStyleSheet(borderedStyle(QLatin1StringView("button"), QLatin1StringView("mid"),
                                       QLatin1StringView("button-text"), QLatin1StringView("midlight"),
                                       QLatin1StringView("normal")));
}

void prominentGlassButton(QPushButton& button)
{
    // Fill and border share the highlight role, so the outline merges with the button.
    button.setStyleSheet(borderedStyle(QLatin1StringView("highlight"), QLatin1StringView("highlight"),
                                       QLatin1StringView("highlighted-text"), QLatin1StringView("dark"),
                                       QLatin1StringView("600")));
}

} // namespace kelvra
