#pragma once

#include "app/Pin/CaptureOutputs.h"
#include "app/Support/Scheduler.h"
#include "app/Thumbnail/DragFolder.h"
#include "app/Thumbnail/ThumbnailCard.h"
#include "app/Thumbnail/ThumbnailManager.h"
#include "core/Geometry/Point.h"
#include "platform/Screen/Screen.h"
#include "platform/Window/WindowPtr.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

class TextRecognizer;

// The floating thumbnail cards: the real thumbnail manager behind the
// capture coordinator's port. It owns the cards, stacks them at the bottom
// right of their screens (newest lowest, at most five), slides them in and
// out, tracks the card under the pointer and binds that card's keys as
// temporary global shortcuts, and runs the cards' actions. Made once with
// the coordinator, it lives as long as the program. Main thread only.
class ThumbnailCardManager final : public QObject, public ThumbnailManager {
    Q_OBJECT

public:
    static constexpr int mostCards = 5;
    // From the visible frame's right and bottom, and between two cards.
    static constexpr double margin = 16;
    static constexpr double gap = 10;
    // How far a card slides in from and out to the right.
    static constexpr double slide = 28;
    static constexpr double enterSeconds = 0.22;
    static constexpr double closeSeconds = 0.12;
    static constexpr double slideOutSeconds = 0.18;
    // The hover check: how often, and how far outside the card the pointer
    // may be before the hover ends.
    static constexpr double watchdogSeconds = 0.4;
    static constexpr double hoverSlack = 2;

    using ScreenList = std::function<std::vector<Screen>()>;
    using PointerLocation = std::function<Point()>;

    // Empties the drag folder: make the manager only in the instance that
    // owns the drag files. `text` reads "Copy Text"; none copies nothing.
    ThumbnailCardManager(CaptureOutputs outputs, std::shared_ptr<const TextRecognizer> text,
                         DragFolder dragFolder = DragFolder::standard(), ScreenList screens = Screen::screens,
                         QObject* parent = nullptr);
    ~ThumbnailCardManager() override;

    bool hidden() const override { return m_hidden; }
    void setHidden(bool hidden) override;
    HotkeyManager* hotkeys() const override { return m_hotkeys; }
    void setHotkeys(HotkeyManager* hotkeys) override { m_hotkeys = hotkeys; }
    void show(const CaptureResult& result) override;
    void debugHover() override;

    // The open cards, oldest first.
    std::vector<ThumbnailCard*> cards() const;
    ThumbnailCard* hovered() const { return m_hovered; }

    // Takes the card off the stack at once and fades it (sliding it to the
    // right when `slidingOut`), then hides it and lets it go; the others
    // close the gap. Nothing for a card that is not open.
    void close(ThumbnailCard& card, bool slidingOut);
    // Places every card in its slot; an entering card comes in from the
    // right, fading in.
    void layout(bool animated, ThumbnailCard* entering = nullptr);
    // Starts the hover of a card (none ends it): its controls show, its
    // timer stops and its keys become global shortcuts while it lasts.
    void setHovered(ThumbnailCard* card);

    // The cards' actions.
    void copy(ThumbnailCard& card);
    void copyText(ThumbnailCard& card);
    void save(ThumbnailCard& card);
    void saveAs(ThumbnailCard& card);
    // Closes the card, then hands it to onEdit.
    void edit(ThumbnailCard& card);
    // Closes the card, then hands its picture to onPin.
    void pin(ThumbnailCard& card);
    void closeCard(ThumbnailCard& card) { close(card, false); }
    void closeAll();

    // Writes the card's picture into the drag folder, named like a save in
    // the format of the settings; none (and one log line) when it cannot.
    std::optional<QString> dragFile(ThumbnailCard& card, const QDateTime& date = QDateTime::currentDateTime());
    const DragFolder& dragFolder() const { return m_dragFolder; }

    // The screen `record` names as it is now; none once it has gone.
    std::optional<Screen> liveScreen(const Screen& record) const;

    // Where the pointer is, in global points (tests put it where they
    // want).
    PointerLocation pointerLocation;

private:
    void bindKeys(ThumbnailCard& card);
    void checkHover();

    CaptureOutputs m_outputs;
    std::shared_ptr<const TextRecognizer> m_text;
    DragFolder m_dragFolder;
    ScreenList m_screens;
    std::vector<WindowPtr<ThumbnailCard>> m_cards;
    // Cards fading out after a close; they go once hidden.
    std::vector<WindowPtr<ThumbnailCard>> m_closing;
    bool m_hidden = false;
    QPointer<ThumbnailCard> m_hovered;
    Scheduler::Handle m_watchdog;
    HotkeyManager* m_hotkeys = nullptr;
};

} // namespace kelvra
