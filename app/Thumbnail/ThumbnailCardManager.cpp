/*
 * Keeps the stack of floating capture cards and runs what the user does with them. A capture
 * enters through show, which adds a card at the back of m_cards; close moves it to m_closing,
 * where it stays alive until its fade has ended. Both then call layout, which works out the slots
 * afresh from the current screens. Hover is shared state changed through setHovered, which also
 * switches the card's controls, auto-close timer, transient shortcuts and watchdog. Actions that
 * close a card and still use it afterwards rely on m_closing to keep it valid.
 */
#include "app/Thumbnail/ThumbnailCardManager.h"

#include "app/Editor/Export/EncodeImage.h"
#include "app/Editor/Export/FileSaver.h"
#include "app/Hotkey/HotkeyManager.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/WindowFade.h"
#include "app/Text/TextRecognizer.h"
#include "app/Thumbnail/ThumbnailView.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "support/AtomicFile.h"
#include "support/Log.h"

#include <QCursor>
#include <QDir>

#include <algorithm>

namespace kelvra {

namespace {

// The keys of a hovered card, as the shortcut service names them.
constexpr std::uint32_t keyC = 8, keyS = 1, keyE = 14, keyP = 35, keyW = 13, keyEscape = 53;
constexpr std::uint32_t command = CarbonModifiers::command;

// Identifiers decide when both records have one; otherwise two records count as the same display
// only if their frames are equal.
bool sameDisplay(const Screen& a, const Screen& b)
{
    if (a.displayID && b.displayID)
        return *a.displayID == *b.displayID;
    return a.frame == b.frame;
}

} // namespace

ThumbnailCardManager::ThumbnailCardManager(CaptureOutputs outputs, std::shared_ptr<const TextRecognizer> text,
                                           DragFolder dragFolder, ScreenList screens, QObject* parent)
    : QObject(parent),
      pointerLocation([] { return CoordinateSpaces::fromQt(QPointF(QCursor::pos())); }),
      m_outputs(std::move(outputs)),
      m_text(std::move(text)),
      m_dragFolder(std::move(dragFolder)),
      m_screens(std::move(screens))
{
    m_dragFolder.clear();
}

ThumbnailCardManager::~ThumbnailCardManager()
{
    // The pending check calls back into this object, so it is cancelled before anything is torn
    // down. The hotkey manager is not owned here and must still be alive if a card is hovered.
    m_watchdog.cancel();
    if (m_hovered && m_hotkeys)
        m_hotkeys->clearTransient();
    for (const auto& card : m_cards)
        card->hide();
    for (const auto& card : m_closing)
        card->hide();
}

// Returns a separate list of plain pointers, so a caller may close cards while going through it.
// The pointers own nothing.
std::vector<ThumbnailCard*> ThumbnailCardManager::cards() const
{
    std::vector<ThumbnailCard*> open;
    open.reserve(m_cards.size());
    for (const auto& card : m_cards)
        open.push_back(card.get());
    return open;
}

std::optional<Screen> ThumbnailCardManager::liveScreen(const Screen& record) const
{
    // Returns the current record, not the one passed in, so the caller gets today's visible frame
    // even if the display's layout has changed since the capture.
    for (const Screen& screen : m_screens())
        if (sameDisplay(screen, record))
            return screen;
    return std::nullopt;
}

void ThumbnailCardManager::show(const CaptureResult& result)
{
    for (const auto& card : m_cards)
        card->dropDisplay();
    auto card = makeWindow<ThumbnailCard>(result, *this, m_outputs.settings.thumbnailTimeout());
    ThumbnailCard* entering = card.get();
    m_cards.push_back(std::move(card));
    // The new card is already counted, so a sixth card pushes out the oldest at the front. Each
    // close shortens m_cards by one, which ends the loop.
    while (int(m_cards.size()) > mostCards)
        close(*m_cards.front(), false);
    layout(true, entering);
}

void ThumbnailCardManager::layout(bool animated, ThumbnailCard* entering)
{
    // The bottom of the next free slot on each screen.
    std::vector<std::pair<Screen, double>> nextSlot;
    const std::vector<Screen> screens = m_screens();
    // Goes from newest to oldest, so the newest card on each screen gets the lowest slot. With a
    // visible frame starting at y 0 and cards 100 and then 80 high, the bottoms are at 16 and at
    // 16 + 100 + 10 = 126.
    for (auto card = m_cards.rbegin(); card != m_cards.rend(); ++card) {
        ThumbnailCard& c = **card;
        // A card whose screen has gone stacks on the primary one.
        std::optional<Screen> home = liveScreen(c.homeRecord());
        if (!home && !screens.empty())
            home = screens.front();
        // With no screens reported at all, the screen recorded at capture time still gives the
        // card a place.
        const Screen screen = home.value_or(c.homeRecord());
        const Rect vf = screen.visibleFrame;
        auto slot = std::find_if(nextSlot.begin(), nextSlot.end(),
                                 [&](const auto& entry) { return sameDisplay(entry.first, screen); });
        if (slot == nextSlot.end())
            slot = nextSlot.insert(nextSlot.end(), {screen, vf.minY() + margin});
        const Size size = c.windowSize();
        const Rect target(vf.maxX() - margin - size.width, slot->second, size.width, size.height);
        slot->second += size.height + gap;
        c.setTargetFrame(target);

        const double seconds = animated ? enterSeconds : 0;
        // The start position and zero opacity are set before the window is shown, so it does not
        // flash in its final slot. While the cards are hidden it is placed and faded in all the
        // same, and setHidden(false) shows it later.
        if (&c == entering) {
            c.moveTo(target.offsetBy(slide, 0));
            c.setWindowOpacity(0);
            if (!m_hidden)
                c.show();
            c.moveTo(target, seconds);
            fadeWindow(c, 1, seconds);
        } else if (c.frame() != target) {
            c.moveTo(target, seconds);
        }
    }
}

void ThumbnailCardManager::close(ThumbnailCard& card, bool slidingOut)
{
    const auto listed =
        std::find_if(m_cards.begin(), m_cards.end(), [&](const auto& open) { return open.get() == &card; });
    // A card already closing is no longer listed, so a second close, from a late callback for
    // instance, does nothing.
    if (listed == m_cards.end())
        return;
    // Ownership moves to m_closing before the emptied entry is erased, which keeps the reference
    // `card` valid for the rest of this method and for callers that use it afterwards.
    m_closing.push_back(std::move(*listed));
    m_cards.erase(listed);
    if (m_hovered == &card)
        setHovered(nullptr);
    // Must come after the hover has ended, because setHovered starts the timer of a card that is
    // still visible.
    card.stopTimer();

    // One duration drives the fade, the slide and the delay before the card is let go, so all
    // three end together.
    const double seconds = slidingOut ? slideOutSeconds : closeSeconds;
    fadeWindow(card, 0, seconds);
    if (slidingOut)
        card.moveTo(card.frame().offsetBy(slide, 0), seconds, QEasingCurve::InCubic);
    // Hidden once faded, then let go: the list was its only owner.
    Scheduler::main().after(seconds, &card, [manager = QPointer<ThumbnailCardManager>(this), closed = &card] {
        closed->hide();
        if (manager)
            std::erase_if(manager->m_closing, [&](const auto& faded) { return faded.get() == closed; });
    });
    layout(true);
}

void ThumbnailCardManager::closeAll()
{
    // Goes through the copy from cards(), since close erases from m_cards and would invalidate an
    // iterator into it.
    for (ThumbnailCard* card : cards())
        close(*card, false);
}

void ThumbnailCardManager::setHovered(ThumbnailCard* card)
{
    // Entering the hovered card again neither binds its keys anew nor restarts the watchdog.
    if (card == m_hovered)
        return;
    if (ThumbnailCard* was = m_hovered) {
        was->setControlsVisible(false);
        if (was->isVisible())
            was->startTimer();
    }
    m_hovered = card;
    if (card) {
        card->setControlsVisible(true);
        card->stopTimer();
    }
    // Cancelled on each change, so at most one check is pending and it belongs to the current
    // hover.
    m_watchdog.cancel();
    if (card && m_hotkeys) {
        bindKeys(*card);
        m_watchdog = Scheduler::main().after(watchdogSeconds, this, [this] { checkHover(); });
    }
    if (!card && m_hotkeys)
        m_hotkeys->clearTransient();
}

void ThumbnailCardManager::bindKeys(ThumbnailCard& card)
{
    // Each entry comes from ThumbnailCard::action, so a shortcut that fires after its card has
    // gone does nothing.
    m_hotkeys->setTransient({
        {HotkeySpec{keyC, command}, card.action(&ThumbnailCardManager::copy)},
        {HotkeySpec{keyS, command}, card.action(&ThumbnailCardManager::save)},
        {HotkeySpec{keyS, command | CarbonModifiers::shift}, card.action(&ThumbnailCardManager::saveAs)},
        {HotkeySpec{keyE, command}, card.action(&ThumbnailCardManager::edit)},
        {HotkeySpec{keyP, command}, card.action(&ThumbnailCardManager::pin)},
        {HotkeySpec{keyW, command}, card.action(&ThumbnailCardManager::closeCard)},
        {HotkeySpec{keyEscape, 0}, card.action(&ThumbnailCardManager::closeCard)},
    });
}

void ThumbnailCardManager::checkHover()
{
    ThumbnailCard* card = m_hovered;
    if (!card)
        return;
    // A drag of the card runs with the pointer off it; the drop decides.
    const bool dragged = card->view().dragging();
    // The negative inset grows the frame by 2 points on each side: for a card from x 100 to 320, a
    // pointer at 321 still counts as on it. Frame and pointer are both in global points with y up.
    if (!dragged && (!card->isVisible() || !card->frame().insetBy(-hoverSlack, -hoverSlack).contains(pointerLocation()))) {
        setHovered(nullptr);
        return;
    }
    // Each scheduled call runs one check, so the watch goes on only by scheduling the next.
    m_watchdog = Scheduler::main().after(watchdogSeconds, this, [this] { checkHover(); });
}

void ThumbnailCardManager::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    // Ends the hover while the card is still visible, so that setHovered asks for its timer again.
    if (hidden)
        setHovered(nullptr);
    for (const auto& card : m_cards) {
        if (hidden) {
            card->hide();
        } else {
            // Cards come oldest first, so raising each in turn leaves the newest in front.
            card->show();
            card->raise();
        }
    }
}

void ThumbnailCardManager::debugHover()
{
    if (m_cards.empty())
        return;
    // Sets the look only: m_hovered stays as it was, so no keys are bound and no watchdog will end
    // it.
    ThumbnailCard& newest = *m_cards.back();
    newest.setControlsVisible(true);
    newest.stopTimer();
}

void ThumbnailCardManager::copy(ThumbnailCard& card)
{
    m_outputs.copy(card.image(), card.scale(), card.homeScreen());
    close(card, false);
}

void ThumbnailCardManager::copyText(ThumbnailCard& card)
{
    if (!m_text)
        return;
    // The screen is taken now because the result arrives in a callback, when the card may have
    // gone. The callback holds its own share of the recognizer for the same reason, and the card
    // stays open throughout.
    const std::optional<Screen> screen = card.homeScreen();
    m_text->recognize(card.image(), m_outputs.settings.mergeTextLines(), this,
                      [this, text = m_text, screen](const RecognizedContent& content) {
                          if (!text->copy(content, screen))
                              m_outputs.toast(content.feedback(), Lucide::circleAlert, screen,
                                              CaptureOutputs::toastSeconds);
                      });
}

void ThumbnailCardManager::save(ThumbnailCard& card)
{
    // The card stays open when the save reports failure, so the picture can be tried again.
    if (m_outputs.save(card.image(), card.scale(), card.homeScreen()))
        close(card, false);
}

void ThumbnailCardManager::saveAs(ThumbnailCard& card)
{
    const std::optional<Screen> screen = card.homeScreen();
    // The card's keys are let go while the panel is open.
    setHovered(nullptr);
    // Card and manager are held weakly because either may go before the callback runs. A card that
    // has closed itself meanwhile but is still fading is not listed any more, and close ignores
    // it.
    m_outputs.saveAs(card.image(), card.scale(), screen,
                     [manager = QPointer<ThumbnailCardManager>(this), saved = QPointer<ThumbnailCard>(&card)] {
                         if (manager && saved)
                             manager->close(*saved, false);
                     });
}

void ThumbnailCardManager::edit(ThumbnailCard& card)
{
    // The closed card lives on in m_closing until its fade ends, so onEdit gets a valid reference,
    // but must not keep it beyond that.
    close(card, false);
    if (onEdit)
        onEdit(card);
}

void ThumbnailCardManager::pin(ThumbnailCard& card)
{
    close(card, false);
    if (onPin)
        onPin(card.image(), card.scale(), card.sourceRect());
}

std::optional<QString> ThumbnailCardManager::dragFile(ThumbnailCard& card, const QDateTime& date)
{
    const auto failed = [](const QString& reason) {
        Log::error(Log::app(), "thumbnail drag file failed: %s", reason);
        return std::nullopt;
    };
    const std::optional<QString> folder = m_dragFolder.ensure();
    if (!folder)
        return failed(QStringLiteral("the drag folder is not private"));
    const QString path = QDir(*folder).filePath(FileSaver::defaultFilename(m_outputs.settings.imageFormat(), date));
    // The format is read back from the path just built, so the bytes agree with the file's
    // extension.
    const std::optional<QByteArray> data =
        encodeForExport(card.image(), card.scale(), FileSaver::formatForPath(path), m_outputs.settings.jpegQuality());
    if (!data)
        return failed(QStringLiteral("the image could not be encoded"));
    // A returned value is the error text; none means the file was written.
    if (const std::optional<QString> error = writeFileAtomically(path, *data))
        return failed(*error);
    return path;
}

} // namespace kelvra
