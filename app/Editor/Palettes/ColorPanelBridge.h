#pragma once

#include <QColor>
#include <QColorDialog>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kelvra {

// The one colour panel of the program, through which the palette offers a
// custom colour: a modeless colour dialog without an alpha control, kept
// above the window it is shown for. Only the pick function given last hears
// of the colours chosen. Main thread only.
class ColorPanelBridge final : public QObject {
    Q_OBJECT

public:
    static ColorPanelBridge& shared();

    // Shows the panel at `initial`, above `above` (the palette's window),
    // and sends every colour chosen from now on to `onPick`, replacing the
    // function given before.
    void show(const QColor& initial, QWidget* above, std::function<void(const QColor&)> onPick);
    // Forgets the pick function and hides the panel: the editor closes.
    void close();

    QColorDialog* dialog() const { return m_dialog; }

private:
    ColorPanelBridge();
    void changed(const QColor& color);

    QPointer<QColorDialog> m_dialog;
    std::function<void(const QColor&)> m_onPick;
};

} // namespace kelvra
