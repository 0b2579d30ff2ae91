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

// The screen the scenarios that stage windows of their own put them and the
// pointer on: the primary, unless "--screen N" chose another.
inline QScreen*& chosenStage()
{
    static QScreen* chosen = nullptr;
    return chosen;
}
inline QScreen& stage() { return chosenStage() ? *chosenStage() : *QGuiApplication::primaryScreen(); }

// Points of the stage in Qt's global coordinates, in which windows are
// placed: Qt keeps a screen's top left in pixels and counts points from it.
inline QPoint onStage(QPoint points) { return stage().geometry().topLeft() + points; }
inline QRect onStage(const QRect& points) { return points.translated(stage().geometry().topLeft()); }
// The stage's top left in the root's device pixels.
inline QPoint stageCorner() { return stage().geometry().topLeft(); }

// The stage as it shows now.
inline QImage stageGrab()
{
    QCoreApplication::processEvents();
    return stage().grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the tour's steps put the pointer, in Qt's global points: xdotool
// takes the root's device pixels, so at scale 2 each point of a screen is
// two of them, counted from its top left.
inline QStringList at(QPoint points)
{
    const QScreen* screen = QGuiApplication::screenAt(points);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QPoint corner = screen->geometry().topLeft();
    const double scale = screen->devicePixelRatio();
    const QPoint offset = points - corner;
    return {QString::number(corner.x() + qRound(offset.x() * scale)),
            QString::number(corner.y() + qRound(offset.y() * scale))};
}

inline void use(const Appearance& appearance) { QApplication::setPalette(appearance.palette); }

inline void writeWindow(const QWidget& window, const QString& out, const QString& name)
{
    preview::settle(300);
    preview::write(preview::screenshot(window), out, name);
}

} // namespace kelvra::tour
