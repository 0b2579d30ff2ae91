#pragma once

#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

// What the tour's scenarios share: the light and the dark palette in which
// each window is shown.
namespace kelvra::tour {

struct Appearance {
    QString name;
    QPalette palette;
};

inline QPalette darkPalette()
{
    QPalette palette = QApplication::style()->standardPalette();
    const QColor window(40, 40, 44), base(30, 30, 33), text(235, 235, 235);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(58, 58, 62));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Mid, QColor(80, 80, 86));
    palette.setColor(QPalette::Midlight, QColor(70, 70, 76));
    palette.setColor(QPalette::Dark, QColor(20, 20, 22));
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(235, 235, 235, 140));
    return palette;
}

// Light first, then dark. The application palette is set for each in turn:
// windows made afterwards take it.
inline std::vector<Appearance> appearances()
{
    return {{QStringLiteral("light"), QApplication::style()->standardPalette()},
            {QStringLiteral("dark"), darkPalette()}};
}

// Settings over memory with the program's defaults.
inline std::unique_ptr<SettingsStore> memorySettings()
{
    auto store = std::make_unique<SettingsStore>(std::make_unique<MemoryUserDefaults>());
    store->defaults().registerDefaults(SettingsKeys::defaults());
    return store;
}

// Where the tour's steps put the pointer, in points: xdotool takes the
// root's device pixels, so at scale 2 each point is two of them.
inline QStringList at(QPoint points)
{
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    return {QString::number(qRound(points.x() * scale)), QString::number(qRound(points.y() * scale))};
}

inline void use(const Appearance& appearance) { QApplication::setPalette(appearance.palette); }

inline void writeWindow(const QWidget& window, const QString& out, const QString& name)
{
    preview::settle(300);
    preview::write(preview::screenshot(window), out, name);
}

} // namespace kelvra::tour
