/*
 * Keeps the open pins and the fading ones in two lists and passes the pins' actions on to the
 * outputs. A new pin is checked, made, placed, listed and then shown. Closing moves a window from
 * the first list to the second, so it stays alive while it fades, and a timer then hides it and
 * drops it from there.
 */
#include "app/Pin/PinPanelManager.h"

#include "app/Pin/PinPanel.h"
#include "app/Support/Scheduler.h"
#include "app/Support/WindowFade.h"
#include "support/Log.h"

#include <QPointer>
#include <QString>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

bool positiveFinite(double value) { return std::isfinite(value) && value > 0; }

} // namespace

PinPanelManager::PinPanelManager(CaptureOutputs outputs, QObject* parent) : QObject(parent), m_outputs(std::move(outputs)) {}

PinPanelManager::~PinPanelManager()
{
    // Pins still fading are on screen too, so the windows of both lists are hidden.
    for (const auto& pin : m_pins)
        pin->hide();
    for (const auto& pin : m_closing)
        pin->hide();
}

std::vector<PinWindow*> PinPanelManager::pins() const
{
    std::vector<PinWindow*> open;
    open.reserve(m_pins.size());
    for (const auto& pin : m_pins)
        open.push_back(pin.get());
    return open;
}

std::vector<PinPanel*> PinPanelManager::panels() const
{
    std::vector<PinPanel*> open;
    open.reserve(m_pins.size());
    for (const auto& pin : m_pins)
        open.push_back(pin.get());
    return open;
}

PinPanel* PinPanelManager::pin(const QImage& image, double scale, const Rect& frame)
{
    if (image.isNull()) {
        Log::error(Log::app(), "pin refused: the image is empty");
        return nullptr;
    }
    if (!positiveFinite(scale)) {
        Log::error(Log::app(), "pin refused: scale %s is not a positive number", QString::number(scale));
        return nullptr;
    }
    if (!frame.isFinite() || !positiveFinite(frame.width()) || !positiveFinite(frame.height())) {
        Log::error(Log::app(), "pin refused: the frame has no size");
        return nullptr;
    }
    auto window = makeWindow<PinPanel>(image, scale, *this);
    // Placed before it is shown, so it opens where it belongs; a hidden window also queues no ask
    // in setFrame.
    window->setFrame(frame);
    PinPanel* pin = window.get();
    m_pins.push_back(std::move(window));
    pin->show();
    pin->raise();
    pin->activateWindow();
    return pin;
}

void PinPanelManager::close(PinWindow& pin)
{
    // PinPanel has two bases, so both sides are compared as PinWindow pointers.
    const auto same = [&](const auto& panel) { return static_cast<PinWindow*>(panel.get()) == &pin; };
    PinPanel* panel = nullptr;
    if (const auto listed = std::find_if(m_pins.begin(), m_pins.end(), same); listed != m_pins.end()) {
        panel = listed->get();
        // Moved over before its slot is erased; erasing an entry that still owned the window would
        // end it before the fade.
        m_closing.push_back(std::move(*listed));
        m_pins.erase(listed);
        // Hidden once faded, then let go: the list was its only owner.
        Scheduler::main().after(fadeSeconds, panel, [manager = QPointer<PinPanelManager>(this), panel] {
            // The manager is held weakly, as it may be gone when the timer fires.
            panel->hide();
            if (manager)
                std::erase_if(manager->m_closing, [&](const auto& faded) { return faded.get() == panel; });
        });
    } else if (const auto closing = std::find_if(m_closing.begin(), m_closing.end(), same); closing != m_closing.end()) {
        panel = closing->get();
    }
    // A pin already closing fades again; its hiding stays as planned.
    if (panel)
        fadeWindow(*panel, 0, fadeSeconds);
}

void PinPanelManager::closeAll()
{
    // panels returns a separate list; close erases from m_pins, which would break a loop running
    // over m_pins itself.
    for (PinPanel* pin : panels())
        close(*pin);
}

void PinPanelManager::copy(PinPanel& pin) { m_outputs.copy(pin.image(), pin.scale(), pin.screenRecord()); }

void PinPanelManager::save(PinPanel& pin) { (void)m_outputs.save(pin.image(), pin.scale(), pin.screenRecord()); }

void PinPanelManager::saveAs(PinPanel& pin) { m_outputs.saveAs(pin.image(), pin.scale(), pin.screenRecord(), nullptr); }

void PinPanelManager::edit(PinPanel& pin)
{
    // Read before the close, while the pin is still open, so the handler gets its own values and
    // does not depend on a window that is fading out.
    const std::optional<Screen> screen = pin.screenRecord();
    const QImage image = pin.image();
    const double scale = pin.scale();
    close(pin);
    if (onEdit)
        onEdit(image, scale, screen);
}

void PinPanelManager::showClickThroughToast(PinPanel& pin)
{
    m_outputs.toast(QStringLiteral("Click-through on · turn it off from the tray menu"), Lucide::pin,
                    pin.screenRecord(), PinPanel::clickThroughToastSeconds);
}

} // namespace kelvra
