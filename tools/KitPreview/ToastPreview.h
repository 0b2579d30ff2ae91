/*
 * Puts toasts and tooltips up on the live screen one after another and grabs fixed screen
 * rectangles around them. Both are reached through application-wide entry points, HUDToast::show()
 * and TooltipCenter::shared(), so the shots have to be taken in sequence. Each show is followed by
 * a settle() before the grab, and the application palette is swapped before the first and put back
 * after the last.
 */
#pragma once

#include "app/Support/HUDToast.h"
#include "app/Support/Tooltip.h"
#include "app/Support/TooltipCenter.h"
#include "app/Support/TooltipWindow.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace kelvra::preview {

// The toast (plain and with a button) and tooltips (with and without caps,
// below and above their control), under a light palette, as the screen shows
// them over a light window.
inline void writeToastsAndTooltips(const QString& out)
{
    // setPalette() acts on the whole application, so the old palette is kept for the last line to
    // restore.
    const QPalette original = QApplication::palette();
    QPalette light = original;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::ButtonText, Qt::black);
    QApplication::setPalette(light);
    const auto desk = backdropWindow(QColor(225, 228, 232), QRect(0, 0, 1920, 1080));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A strip 520 wide, centred at the bottom of the usable screen. For a usable area of 1920 by
    // 1080 at the origin it starts at (699, 929).
    const QRect toastArea(available.center().x() - 260, available.bottom() - 150, 520, 150);

    HUDToast::show(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck, std::nullopt, 10);
    settle(400);
    write(magnified(screenshot(toastArea), 2), out, QStringLiteral("toast.png"));
    HUDToast::show(QStringLiteral("Pinned image passes clicks through"), Lucide::pin, std::nullopt, 10,
                   HUDToast::Action{QStringLiteral("Turn Off"), [] {}});
    settle(400);
    write(magnified(screenshot(toastArea), 2), out, QStringLiteral("toast-with-button.png"));
    {
        // Must exist before the toast is shown and until the grab is done. It ends with this
        // block, so the tooltips below are taken without it.
        const Compositor compositor;
        HUDToast::show(QStringLiteral("Saved Kelvra 2025-05-04 at 10.12.09.png"), Lucide::circleCheck, std::nullopt,
                       10);
        settle(500);
        write(magnified(screenshot(toastArea), 2), out, QStringLiteral("toast-with-compositor.png"));
    }

    // A window holding the three buttons, not a QPalette.
    QWidget palette(nullptr, Qt::Window | Qt::FramelessWindowHint);
    auto* row = new QHBoxLayout(&palette);
    auto* rectangle = new QPushButton(QStringLiteral("Rectangle"));
    auto* undo = new QPushButton(QStringLiteral("Undo"));
    auto* crop = new QPushButton(QStringLiteral("Crop"));
    row->addWidget(rectangle);
    row->addWidget(undo);
    row->addWidget(crop);
    tooltip(*rectangle, QStringLiteral("Rectangle"), {QStringLiteral("R")});
    tooltip(*undo, QStringLiteral("Undo"), {QStringLiteral("Ctrl+Z")});
    tooltip(*crop, QStringLiteral("Crop"));
    setTooltipEdge(*crop, TooltipEdge::above);
    palette.setGeometry(700, 500, 360, 60);
    showAndWait(palette);
    // Leaves 80 free above and below the button window and 60 at either side, so one rectangle
    // fits tooltips on both edges.
    const QRect around(640, 420, 480, 220);
    const struct {
        QPushButton* control;
        QString name;
    } shots[] = {{rectangle, "tooltip-one-cap.png"}, {undo, "tooltip-two-caps.png"}, {crop, "tooltip-above.png"}};
    for (const auto& shot : shots) {
        // findChild() yields null for a button without an anchor, so the tooltip() calls above
        // have to come first.
        TooltipCenter::shared().show(shot.control->findChild<TooltipAnchor*>());
        settle(300);
        write(magnified(screenshot(around), 2), out, shot.name);
    }
    TooltipCenter::shared().dismiss();
    QApplication::setPalette(original);
}

} // namespace kelvra::preview
