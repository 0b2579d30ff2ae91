#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kelvra {

// What the save panel starts with.
struct SavePanelRequest {
    QString directory;
    QString fileName;
};

// Asks the user where to save an image. A seam so that tests can answer it.
class SavePanel {
public:
    // Receives the chosen file's path, or nothing when the user cancelled.
    using Completion = std::function<void(std::optional<QString> path)>;

    virtual ~SavePanel() = default;

    // Shows the panel and returns; `done` is called exactly once, later, on
    // the main thread. With a window the panel blocks only that window,
    // without one the whole application.
    virtual void run(const SavePanelRequest& request, QWidget* window, Completion done) = 0;
};

} // namespace kelvra
