#pragma once

#include "app/App/PlatformServices.h"
#include "platform/Capture/ScreenSnapshotService.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <memory>
#include <optional>

namespace kelvra::test {

// The real services, made as the program makes them.
inline const PlatformServices& services()
{
    static const PlatformServices real = PlatformServices::x11();
    return real;
}

// Snapshots all displays and waits for the result on the main loop.
inline CaptureOutcome<std::vector<DisplaySnapshot>> snapshotNow(const ScreenSnapshotService& service, bool showCursor)
{
    QObject receiver;
    std::optional<CaptureOutcome<std::vector<DisplaySnapshot>>> outcome;
    service.snapshotAllDisplays(showCursor, &receiver, [&](auto result) { outcome = std::move(result); });
    waitUntil([&] { return outcome.has_value(); });
    if (!outcome)
        return CaptureError::failed(QStringLiteral("timed out"));
    return std::move(*outcome);
}

// The snapshot of the primary screen, or a failed test.
inline std::optional<DisplaySnapshot> primarySnapshot(const CaptureOutcome<std::vector<DisplaySnapshot>>& outcome)
{
    if (const auto* error = std::get_if<CaptureError>(&outcome)) {
        ADD_FAILURE() << "snapshot failed: " << error->description.toStdString();
        return std::nullopt;
    }
    const auto& snapshots = std::get<std::vector<DisplaySnapshot>>(outcome);
    if (snapshots.empty()) {
        ADD_FAILURE() << "no snapshot";
        return std::nullopt;
    }
    return snapshots.front();
}

// A top-level window filled with one colour, shown at a place in Qt's
// coordinates and painted.
inline std::unique_ptr<QWidget> showFilledWindow(QColor color, QRect geometry, Qt::WindowFlags flags = {})
{
    auto window = std::make_unique<QWidget>(nullptr, flags);
    window->setWindowTitle(QStringLiteral("Kelvra test window"));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, color);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setGeometry(geometry);
    window->show();
    return window;
}

} // namespace kelvra::test
