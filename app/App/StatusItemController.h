#pragma once

#include "app/History/HistoryEntry.h"
#include "app/Update/UpdateController.h"

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QStyle;

namespace kelvra {

class PinManager;

// The program's one permanent presence: the brand mark in the tray and the
// menu that opens from it (a right click, or a left one). It starts a
// capture, lists the recent captures with thumbnails, offers the pin
// commands while pins are open and the update command when the program has
// an updater, opens the settings and quits.
//
// It knows none of the things it drives: start-up hands it callbacks, the
// history, the pin manager and the update controller. Both menus are
// refreshed each time they open. Main thread only; one for the life of the
// program.
class StatusItemController final : public QObject {
    Q_OBJECT
public:
    // A history row's thumbnail, in points.
    static constexpr QSize thumbnailSize{48, 32};

    // `captureKeys` is the capture shortcut, shown beside "Capture"; empty
    // for none.
    explicit StatusItemController(const QKeySequence& captureKeys, QObject* parent = nullptr);
    ~StatusItemController() override;

    std::function<void()> onCapture;
    std::function<void()> onSettings;
    // A history row was chosen, whether or not its file still exists.
    std::function<void(const QUrl&)> onOpenHistory;
    // The history, newest first.
    std::function<QList<HistoryEntry>()> historyProvider;

    // The open pins; none while unset.
    void setPins(PinManager* pins) { m_pins = pins; }
    PinManager* pins() const { return m_pins; }
    // The updater; without one the menu offers no update item.
    void setUpdates(UpdateController* updates);
    UpdateController* updates() const { return m_updates; }

    // Makes the main menu anew, the capture item showing the shortcut: at
    // creation and whenever the capture shortcut is registered again.
    void buildMenu(const QKeySequence& captureKeys);

    QSystemTrayIcon& item() { return m_item; }
    QMenu& menu() { return m_menu; }
    QMenu& historyMenu() { return m_historyMenu; }
    // The items of the last build, for the refresh and tests.
    QAction* captureItem() const { return m_captureItem; }
    QAction* clickThroughItem() const { return m_clickThroughItem; }
    QAction* closePinsItem() const { return m_closePinsItem; }
    QAction* updateItem() const { return m_updateItem; }
    const QList<QAction*>& pinItems() const { return m_pinItems; }

    // What each menu shows before it opens (done by the menus themselves).
    void menuNeedsUpdate(QMenu* menu);

    // The items' actions.
    void captureAction();
    void settingsAction();
    void updateAction();
    void disableClickThroughAction();
    void closePinsAction();
    void historyAction(const QAction* row);

protected:
    // Keys pressed while the main menu is open.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Chooses the visible, enabled item whose shortcut the key is, as a
    // click on it would; whether there was one.
    bool triggerItemForKey(QKeyCombination key);
    void refreshHistoryMenu();
    void refreshMainMenu();

    QSystemTrayIcon m_item;
    QMenu m_menu;
    QMenu m_historyMenu;
    std::unique_ptr<QStyle> m_historyStyle;
    PinManager* m_pins = nullptr;
    QPointer<UpdateController> m_updates;
    QList<QAction*> m_pinItems;
    QPointer<QAction> m_captureItem;
    QPointer<QAction> m_clickThroughItem;
    QPointer<QAction> m_closePinsItem;
    QPointer<QAction> m_updateItem;
};

} // namespace kelvra
