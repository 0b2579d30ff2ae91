#pragma once

#include "app/Settings/SettingsPage.h"

#include <QString>

#include <vector>

namespace kelvra {

// The Shortcuts tab: a read-only reference of the keys and gestures of every
// part of the program, in eight sections. The global shortcuts are set on
// the General tab and not listed here.
class ShortcutsPane final : public SettingsPage {
    Q_OBJECT
public:
    struct Shortcut {
        QString keys;
        QString action;
    };
    struct Section {
        QString header;
        std::vector<Shortcut> shortcuts;
        QString footer;
    };

    explicit ShortcutsPane(QWidget* parent = nullptr);

    // The sections in order; the last lists the editor's tools, each by its
    // upper-cased key and its title.
    static std::vector<Section> tables();
};

} // namespace kelvra
