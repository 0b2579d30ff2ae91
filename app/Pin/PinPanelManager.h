#pragma once

#include "app/Pin/CaptureOutputs.h"
#include "app/Pin/PinManager.h"
#include "app/Pin/PinPanel.h"
#include "core/Geometry/Rect.h"
#include "platform/Screen/Screen.h"
#include "platform/Window/WindowPtr.h"

#include <QImage>
#include <QObject>

#include <optional>
#include <vector>

namespace kelvra {

// The pinned images on the desktop: the real pin manager behind the capture
// coordinator's port. Made empty with the coordinator, it lives as long as
// the program. Pins come from the pin action after a capture, a thumbnail
// card's Pin, the editor's Pin and the developer option; the status menu
// lists them, lets click-through pins take the mouse again and closes them.
// Main thread only.
class PinPanelManager final : public QObject, public PinManager {
    Q_OBJECT

public:
    static constexpr double fadeSeconds = 0.12;

    explicit PinPanelManager(CaptureOutputs outputs, QObject* parent = nullptr);
    ~PinPanelManager() override;

    std::vector<PinWindow*> pins() const override;
    // The open pins as windows, oldest first.
    std::vector<PinPanel*> panels() const;

    // Shows the picture over `frame` (global screen points, y up), in front
    // and focused, and lists it. Nothing (and one log line) for an empty
    // picture, a scale that is not a positive finite number or a frame
    // without a positive finite size.
    PinPanel* pin(const QImage& image, double scale, const Rect& frame) override;

    // Takes the pin off the list at once, fades it out, then hides it and
    // lets it go. Harmless for a pin already closing.
    void close(PinWindow& pin) override;
    // Closes every open pin, in order.
    void closeAll();

    // The pin's actions.
    void copy(PinPanel& pin);
    void save(PinPanel& pin);
    void saveAs(PinPanel& pin);
    // Closes the pin, then hands its picture to onEdit (only closes without
    // one).
    void edit(PinPanel& pin);
    void showClickThroughToast(PinPanel& pin);

private:
    CaptureOutputs m_outputs;
    std::vector<WindowPtr<PinPanel>> m_pins;
    // Pins fading out after a close; they go once hidden.
    std::vector<WindowPtr<PinPanel>> m_closing;
};

} // namespace kelvra
