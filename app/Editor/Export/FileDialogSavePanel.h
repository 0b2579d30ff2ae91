#pragma once

#include "app/Editor/Export/SavePanel.h"

namespace kelvra {

// The save panel as a QFileDialog offering PNG and JPEG, with folder
// creation, kept above the floating windows (pins, thumbnails) it may be
// opened from.
class FileDialogSavePanel final : public SavePanel {
public:
    void run(const SavePanelRequest& request, QWidget* window, Completion done) override;
};

} // namespace kelvra
