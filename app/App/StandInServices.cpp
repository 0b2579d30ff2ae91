#include "app/App/StandInServices.h"

#include "app/Support/HUDToast.h"
#include "core/Text/NumberText.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Window/WindowPtr.h"
#include "support/Log.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace kelvra {

namespace {

QString number(double value) { return QString::fromStdString(NumberText::shortest(value)); }

QString sizeText(const QImage& image)
{
    return QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
}

// The stand-in editor's window: the picture at most 80 % of the screen.
class StandInEditorWindow final : public QWidget {
public:
    std::function<void()> onCloseRequest;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (onCloseRequest)
            onCloseRequest();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && onCloseRequest)
            onCloseRequest();
        else
            QWidget::keyPressEvent(event);
    }
};

class StandInEditor final : public EditorController {
public:
    explicit StandInEditor(const EditorRequest& request) : m_window(makeWindow<StandInEditorWindow>())
    {
        m_window->setWindowTitle(QStringLiteral("Kelvra Editor"));
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
        auto* layout = new QVBoxLayout(m_window.get());
        auto* picture = new QLabel;
        const QSizeF points(request.image.width() / request.scale, request.image.height() / request.scale);
        const Rect area = request.screen.visibleFrame.isEmpty() ? request.screen.frame : request.screen.visibleFrame;
        const double fit = area.isEmpty() ? 1.0
                                          : std::min({1.0, area.width() * 0.8 / std::max(points.width(), 1.0),
                                                      area.height() * 0.8 / std::max(points.height(), 1.0)});
        const QSize shown = (points * fit).toSize().expandedTo(QSize(1, 1));
        picture->setPixmap(QPixmap::fromImage(request.image.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        layout->addWidget(picture);
        m_window->onCloseRequest = [this] { close(std::nullopt, Lucide::check); };
        if (request.screen.qtScreen) {
            const QRectF frame = CoordinateSpaces::toQt(area);
            m_window->move(frame.center().toPoint() - QPoint(shown.width() / 2, shown.height() / 2));
        }
    }

    void present() override
    {
        m_window->show();
        bringToFront();
    }
    void bringToFront() override
    {
        m_window->raise();
        m_window->activateWindow();
    }
    void close(const std::optional<QString>& feedback, Lucide icon) override
    {
        if (m_closed)
            return;
        m_closed = true;
        m_window->hide();
        std::optional<Screen> screen = Screen::of(m_window->screen());
        if (const auto closed = onClose)
            closed();
        if (feedback)
            HUDToast::show(*feedback, icon, screen);
    }

private:
    WindowPtr<StandInEditorWindow> m_window;
    bool m_closed = false;
};

} // namespace

PinWindow* StandInPinManager::pin(const QImage& image, double scale, const Rect& frame)
{
    Log::info(Log::app(), "pin (stand-in): %s pixels at scale %s over %s", sizeText(image), number(scale),
              rectText(frame));
    return nullptr;
}

void StandInThumbnailManager::show(const CaptureResult& result)
{
    Log::info(Log::app(), "thumbnail (stand-in): %s pixels at scale %s", sizeText(result.image),
              number(result.scale));
}

void StandInThumbnailManager::debugHover() { Log::info(Log::app(), "thumbnail (stand-in): hover"); }

std::unique_ptr<EditorController> makeStandInEditor(EditorRequest request, SettingsStore&)
{
    return std::make_unique<StandInEditor>(request);
}

QString rectText(const Rect& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(number(rect.minX()), number(rect.minY()), number(rect.width()), number(rect.height()));
}

} // namespace kelvra
