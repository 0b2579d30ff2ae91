#pragma once

#include "app/Pin/CaptureOutputs.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/Scheduler.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "tests/support/FakeSavePanel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <vector>

// What the tests of pins and thumbnail cards share: settings that save into
// a temporary folder, a recording pasteboard, an answering save panel, the
// toasts shown, and the scheduler on a fake clock.
namespace kelvra::test {

struct ShownToast {
    QString text;
    Lucide icon;
    std::optional<Screen> screen;
    double seconds;
};

class CaptureWindowFixture : public testing::Test {
protected:
    CaptureWindowFixture()
    {
        settings.defaults().registerDefaults(SettingsKeys::defaults());
        settings.setSaveDirectory(folder.filePath(QStringLiteral("Saved")));
    }

    ~CaptureWindowFixture() override
    {
        clock.advance(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CaptureOutputs outputs()
    {
        return CaptureOutputs{settings, pasteboard, savePanel,
                              [this](const QString& text, Lucide icon, const std::optional<Screen>& screen,
                                     double seconds) { toasts.push_back({text, icon, screen, seconds}); },
                              {}};
    }

    QString lastToast() const { return toasts.empty() ? QString() : toasts.back().text; }

    // Runs what the event loop has queued, deletions included.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir folder;
    FakeClock clock;
    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    RecordingPasteboard pasteboard;
    FakeSavePanel savePanel;
    std::vector<ShownToast> toasts;
};

} // namespace kelvra::test
