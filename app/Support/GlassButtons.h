#pragma once

class QPushButton;

// The button styles of the welcome and permission windows. The desktop has
// no glass material, so they are the bordered styles: each only restyles an
// existing button, which keeps its text, its clicked connections and its
// shortcut.
namespace kelvra {

// A secondary button: bordered, in the palette's button colour.
void glassButton(QPushButton& button);
// The main button: bordered and filled with the palette's accent colour.
void prominentGlassButton(QPushButton& button);

} // namespace kelvra
