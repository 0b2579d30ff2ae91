#pragma once

#include <QAction>
#include <QKeySequence>

#include <functional>

namespace kelvra {

// A menu item that runs a stored function when chosen: the items of the
// pins' and thumbnail cards' context menus, which are made anew for every
// right click.
class ClosureMenuItem final : public QAction {
    Q_OBJECT

public:
    // `key` is shown beside the title (an empty one shows nothing); it acts
    // only while the menu is open.
    ClosureMenuItem(const QString& title, const QKeySequence& key, std::function<void()> handler,
                    QObject* parent = nullptr);

    // Runs the handler.
    void run() const;

private:
    std::function<void()> m_handler;
};

} // namespace kelvra
