#include "app/App/StatusItemController.h"

#include "app/Pin/PinManager.h"
#include "app/Support/Logo.h"
#include "app/Update/UpdateController.h"

#include <QApplication>
#include <QCursor>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>

#include <utility>

namespace kelvra {

namespace {

// Menus draw square icons of the small icon size: the history rows show
// their 48 × 32 thumbnails in a 48-point square, uncut and unscaled.
class HistoryMenuStyle final : public QProxyStyle {
public:
    HistoryMenuStyle() : QProxyStyle(QApplication::style()->name()) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SmallIconSize)
            return StatusItemController::thumbnailSize.width();
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A history row's icon, drawn from its thumbnail every time. QIcon's own
// engine keeps each pixmap it scales in the application-wide QPixmapCache,
// keyed by the pixmap: the rows are made anew each time the menu opens, so
// every opening added twenty thumbnails that nothing would ask for again,
// megabytes before the cache's limit. A thumbnail is a few thousand pixels:
// scaling it at each paint costs less than keeping it.
class ThumbnailIconEngine final : public QIconEngine {
public:
    // The image keeps its pixels per point: 96 × 64 pixels at 2 are an icon
    // of 48 × 32 points.
    explicit ThumbnailIconEngine(QImage thumbnail) : m_thumbnail(std::move(thumbnail)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return fitted(m_thumbnail.deviceIndependentSize().toSize(), size);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    // `size` in pixels; QIcon sets the pixmap's pixels per point.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal) override
    {
        const QSize pixels = fitted(m_thumbnail.size(), size);
        return QPixmap::fromImage(pixels == m_thumbnail.size()
                                      ? m_thumbnail
                                      : m_thumbnail.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1;
        QPixmap pixmap = scaledPixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state, ratio);
        pixmap.setDevicePixelRatio(ratio);
        QRect target(QPoint(), (QSizeF(pixmap.size()) / ratio).toSize());
        target.moveCenter(rect.center());
        painter->drawPixmap(target, pixmap);
    }

    QIconEngine* clone() const override { return new ThumbnailIconEngine(m_thumbnail); }

private:
    // Scaled down into `box` keeping its proportions, never up.
    static QSize fitted(QSize size, const QSize& box)
    {
        return size.width() <= box.width() && size.height() <= box.height()
                   ? size
                   : size.scaled(box, Qt::KeepAspectRatio);
    }

    QImage m_thumbnail;
};

QIcon thumbnailIcon(const QImage& thumbnail) { return QIcon(new ThumbnailIconEngine(thumbnail)); }

} // namespace

StatusItemController::StatusItemController(const QKeySequence& captureKeys, QObject* parent)
    : QObject(parent), m_historyStyle(std::make_unique<HistoryMenuStyle>())
{
    m_historyMenu.setTitle(QStringLiteral("Recent Captures"));
    m_historyMenu.setStyle(m_historyStyle.get());
    connect(&m_historyMenu, &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(&m_historyMenu); });
    connect(&m_menu, &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(&m_menu); });

    m_item.setIcon(Logo::statusImage(18));
    m_item.setToolTip(QStringLiteral("Kelvra"));
    buildMenu(captureKeys);
    m_item.setContextMenu(&m_menu);
    m_menu.installEventFilter(this);
    // A left click opens the menu too, as most tray icons do.
    connect(&m_item, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && !m_menu.isVisible())
            m_menu.popup(QCursor::pos());
    });
}

StatusItemController::~StatusItemController()
{
    // The history menu's style goes before the menu does.
    m_historyMenu.setStyle(nullptr);
}

void StatusItemController::setUpdates(UpdateController* updates)
{
    m_updates = updates;
    if (m_updateItem)
        m_updateItem->setVisible(m_updates != nullptr);
}

void StatusItemController::buildMenu(const QKeySequence& captureKeys)
{
    m_menu.clear();
    m_pinItems.clear();

    // Every key shown beside an item works while the menu is open (the
    // menu holds the keyboard then: eventFilter), and only then: an item's
    // shortcut is not bound anywhere else, since a tray menu has no window
    // of its own. The capture shortcut also works with the menu closed,
    // through its global grab.
    const auto shownKeys = [](QAction* item, const QKeySequence& keys) {
        item->setShortcut(keys);
        item->setShortcutContext(Qt::WidgetShortcut);
    };
    m_captureItem =
        m_menu.addAction(QStringLiteral("Capture"), this, &StatusItemController::captureAction);
    shownKeys(m_captureItem, captureKeys);
    m_menu.addMenu(&m_historyMenu);

    m_pinItems << m_menu.addSeparator();
    m_clickThroughItem = m_menu.addAction(QStringLiteral("Turn Off Click Through"), this,
                                          &StatusItemController::disableClickThroughAction);
    m_closePinsItem =
        m_menu.addAction(QStringLiteral("Close All Pinned Images"), this, &StatusItemController::closePinsAction);
    m_pinItems << m_clickThroughItem << m_closePinsItem;
    m_menu.addSeparator();

    m_updateItem = m_menu.addAction(QStringLiteral("Check for Updates…"), this, &StatusItemController::updateAction);
    m_updateItem->setVisible(m_updates != nullptr);
    QAction* settings =
        m_menu.addAction(QStringLiteral("Settings…"), this, &StatusItemController::settingsAction);
    shownKeys(settings, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_menu.addSeparator();
    // Ends the program whatever windows are open: QCoreApplication::quit()
    // first asks every window to close, and one that keeps itself open on a
    // close (the welcome window, the stand-in editor) would cancel it.
    QAction* quit = m_menu.addAction(QStringLiteral("Quit Kelvra"), qApp, [] { QCoreApplication::exit(0); });
    shownKeys(quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
}

bool StatusItemController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_menu && event->type() == QEvent::KeyPress &&
        triggerItemForKey(static_cast<QKeyEvent*>(event)->keyCombination()))
        return true;
    return QObject::eventFilter(watched, event);
}

bool StatusItemController::triggerItemForKey(QKeyCombination key)
{
    const QKeySequence pressed(QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key()));
    for (QAction* item : m_menu.actions()) {
        if (item->isSeparator() || !item->isVisible() || !item->isEnabled() || item->shortcut().isEmpty())
            continue;
        if (item->shortcut().matches(pressed) != QKeySequence::ExactMatch)
            continue;
        // Closed first, as a click closes it: a capture must not catch
        // the menu on screen.
        m_menu.hide();
        item->trigger();
        return true;
    }
    return false;
}

void StatusItemController::menuNeedsUpdate(QMenu* menu)
{
    if (menu == &m_historyMenu)
        refreshHistoryMenu();
    else if (menu == &m_menu)
        refreshMainMenu();
}

void StatusItemController::refreshHistoryMenu()
{
    m_historyMenu.clear();
    const QList<HistoryEntry> entries = historyProvider ? historyProvider() : QList<HistoryEntry>();
    for (const HistoryEntry& entry : entries) {
        QAction* row = m_historyMenu.addAction(entry.title);
        row->setData(entry.url);
        if (entry.thumbnail)
            row->setIcon(thumbnailIcon(*entry.thumbnail));
        connect(row, &QAction::triggered, this, [this, row] { historyAction(row); });
    }
    if (entries.isEmpty())
        m_historyMenu.addAction(QStringLiteral("No captures yet"))->setEnabled(false);
}

void StatusItemController::refreshMainMenu()
{
    const bool anyPin = m_pins && !m_pins->pins().empty();
    for (QAction* item : m_pinItems)
        item->setVisible(anyPin);
    if (m_clickThroughItem)
        m_clickThroughItem->setVisible(m_pins && m_pins->hasClickThrough());
    if (m_updateItem) {
        const std::optional<QString> pending = m_updates ? m_updates->pendingVersion() : std::nullopt;
        m_updateItem->setText(pending ? QStringLiteral("Install Update %1…").arg(*pending)
                                      : QStringLiteral("Check for Updates…"));
    }
}

void StatusItemController::captureAction()
{
    if (onCapture)
        onCapture();
}

void StatusItemController::settingsAction()
{
    if (onSettings)
        onSettings();
}

void StatusItemController::updateAction()
{
    if (m_updates)
        m_updates->checkForUpdates();
}

void StatusItemController::disableClickThroughAction()
{
    if (!m_pins)
        return;
    for (PinWindow* pin : m_pins->pins())
        pin->setClickThrough(false);
}

void StatusItemController::closePinsAction()
{
    if (!m_pins)
        return;
    // A copy: each close leaves the list at once.
    const std::vector<PinWindow*> open = m_pins->pins();
    for (PinWindow* pin : open)
        m_pins->close(*pin);
}

void StatusItemController::historyAction(const QAction* row)
{
    const QVariant url = row ? row->data() : QVariant();
    if (url.canConvert<QUrl>() && !url.value<QUrl>().isEmpty() && onOpenHistory)
        onOpenHistory(url.value<QUrl>());
}

} // namespace kelvra
