#pragma once

#include "app/Editor/EditorState.h"
#include "app/Editor/Palettes/PaletteWindow.h"
#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <memory>

// Where the real kelvra's editor shows a palette control on the screen: the
// same palette built in this process (never mapped) under an image at the
// same place, laid out with the same fonts. Bring its state to the real
// editor's (a tool, a selection) before asking. For a display of one pixel
// per point.
namespace kelvra::test {

class PaletteTwin {
public:
    // `image`: where the real editor shows the image, in root pixels.
    explicit PaletteTwin(QRect image)
    {
        auto defaults = std::make_unique<MemoryUserDefaults>();
        defaults->registerDefaults(SettingsKeys::defaults());
        m_settings = std::make_unique<SettingsStore>(std::move(defaults));
        QImage pixels(image.size(), QImage::Format_RGB32);
        pixels.fill(Qt::gray);
        m_state = EditorState::create(pixels, 1, *m_settings, std::nullopt, {}, std::nullopt);
        const std::optional<Screen> screen = Screen::of(QGuiApplication::primaryScreen());
        m_window.setAttribute(Qt::WA_DontShowOnScreen);
        m_window.setGeometry(CoordinateSpaces::toQt(screen->frame).toRect());
        m_window.show();
        m_palette = new PaletteWindow(*m_state, EditorActions{}, *screen, &m_window);
        m_palette->setAnchor(CoordinateSpaces::fromQt(QRectF(image)));
        m_palette->attach();
    }

    EditorState& state() const { return *m_state; }
    PaletteWindow& palette() const { return *m_palette; }

    // The control's centre in root pixels, once the palette followed the
    // state.
    QPoint onScreen(const QWidget& control) { return onScreen(control, control.rect().center()); }

    // A point of the control (its own points) in root pixels.
    QPoint onScreen(const QWidget& control, QPoint within)
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return m_window.geometry().topLeft() + control.mapTo(&m_window, within);
    }

private:
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<EditorState> m_state;
    QWidget m_window;
    PaletteWindow* m_palette = nullptr;
};

} // namespace kelvra::test
