/*
 * Puts one capture on screen as a view for each display snapshot and drives them as a group. The
 * constructor copies the request's callbacks into each view, hands the views to a shared overlay
 * set, and only then wires activation, which needs that set. Presenting and dismissing go to the
 * set, while the queries, the debug pose and the direct capture go to the first view alone.
 */
#include "app/App/OverlayWindows.h"

#include "app/Capture/CaptureOverlaySet.h"
#include "app/Capture/CaptureOverlayView.h"
#include "app/Text/TextRecognizer.h"

#include <QPointer>

namespace kelvra {

// The three callbacks hold the recognizer by reference and do not keep it alive.
void connectTextMode(CaptureOverlayView& view, const TextRecognizer& text)
{
    view.textReader = [&text](const QImage& image, double scale, std::optional<TextFocus> focus, std::stop_token stop,
                              QObject* receiver, std::function<void(TextMap)> completion) {
        // A focus limits the read to one paragraph; without one the whole image is read. Both
        // report through the same receiver and completion.
        if (focus)
            text.readParagraph(image, scale, *focus, std::move(stop), receiver, std::move(completion));
        else
            text.read(image, scale, std::move(stop), receiver, std::move(completion));
    };
    view.textCopier = [&text](const RecognizedContent& content, const Screen& screen) { text.copy(content, screen); };
    view.textUnusable = [&text] { return text.unusable(); };
}

namespace {

class OverlayWindows final : public CaptureOverlays {
public:
    OverlayWindows(OverlayRequest request, SettingsStore& settings)
    {
        std::vector<std::pair<DisplaySnapshot, CaptureOverlayView*>> overlays;
        // A second list of the same views, since the first is moved into the set before the
        // activation callbacks are wired.
        std::vector<CaptureOverlayView*> views;
        for (const DisplaySnapshot& snapshot : request.snapshots) {
            auto* view = new CaptureOverlayView(snapshot, request.windows, settings, request.session);
            view->onCapture = request.onCapture;
            view->onCancel = request.onCancel;
            view->onScroll = request.onScroll;
            view->shapeProvider = request.shapes;
            view->pasteboard = request.pasteboard;
            // Without a recognizer the view's text callbacks stay as the view made them.
            if (const TextRecognizer* text = request.text)
                connectTextMode(*view, *text);
            overlays.emplace_back(snapshot, view);
            views.push_back(view);
        }
        m_set = std::make_shared<CaptureOverlaySet>(std::move(overlays));
        // The views live in the set's windows, which may outlast this object
        // by a turn of the event loop: they hold the set weakly.
        const std::weak_ptr<CaptureOverlaySet> set = m_set;
        for (CaptureOverlayView* view : views) {
            QPointer<CaptureOverlayView> guarded(view);
            view->onBecomeActive = [set, guarded] {
                // Locking keeps the set alive during the call, and the guard turns null when the
                // view is deleted; if either is gone, nothing happens.
                if (const auto alive = set.lock(); alive && guarded)
                    alive->activate(*guarded);
            };
        }
        // First means the first snapshot in the request. With no snapshots it stays null, and the
        // methods below then give false, an empty rectangle or do nothing.
        if (!views.empty())
            m_first = views.front();
    }

    // Dropping the object takes the overlays down. This may follow an explicit dismiss(), so the
    // set has to accept a second call.
    ~OverlayWindows() override { m_set->dismiss(); }

    void present(std::optional<Point> mouseLocation) override { m_set->present(mouseLocation); }
    void dismiss() override { m_set->dismiss(); }

    bool hasFirstOverlay() const override { return m_first && m_first->isVisible(); }
    Rect firstBounds() const override { return m_first ? m_first->bounds() : Rect(); }
    void debugShow(const QString& pose) override
    {
        if (m_first)
            m_first->debugShow(pose);
    }
    void capture(const Rect& localRect) override
    {
        if (m_first)
            m_first->capture(localRect, std::nullopt);
    }

private:
    std::shared_ptr<CaptureOverlaySet> m_set;
    QPointer<CaptureOverlayView> m_first;
};

} // namespace

std::unique_ptr<CaptureOverlays> makeOverlayWindows(OverlayRequest request, SettingsStore& settings)
{
    return std::make_unique<OverlayWindows>(std::move(request), settings);
}

} // namespace kelvra
