#include "app/Support/GlassButtons.h"

#include <QPushButton>

namespace kelvra {

namespace {

// The palette() references follow the window's palette, light or dark.
constexpr char bordered[] = R"(
QPushButton {
    border: 1px solid palette(mid);
    border-radius: 6px;
    padding: 3px 12px;
    background: palette(button);
    color: palette(button-text);
}
QPushButton:hover { background: palette(light); }
QPushButton:pressed { background: palette(midlight); }
QPushButton:disabled { color: palette(mid); }
)";

constexpr char prominent[] = R"(
QPushButton {
    border: 1px solid palette(highlight);
    border-radius: 6px;
    padding: 3px 12px;
    background: palette(highlight);
    color: palette(highlighted-text);
    font-weight: 600;
}
QPushButton:pressed { background: palette(dark); border-color: palette(dark); }
QPushButton:disabled { background: palette(mid); border-color: palette(mid); }
)";

} // namespace

void glassButton(QPushButton& button) { button.setStyleSheet(QString::fromLatin1(bordered)); }

void prominentGlassButton(QPushButton& button) { button.setStyleSheet(QString::fromLatin1(prominent)); }

} // namespace kelvra
