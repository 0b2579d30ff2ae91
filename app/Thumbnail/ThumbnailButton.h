#pragma once

#include "app/Support/Lucide.h"

#include <QWidget>

#include <functional>

namespace kelvra {

// One button of a thumbnail card's control row: an icon on a capsule that
// shows only while the pointer is on it. Its name is its tooltip and what
// assistive tools read. A press runs its action at once, on the first click
// even when another program is active.
class ThumbnailButton final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize size{28, 22};
    static constexpr double iconSize = 13;

    ThumbnailButton(Lucide icon, const QString& name, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    Lucide icon() const { return m_icon; }
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    bool hovering() const { return m_hovering; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Lucide m_icon;
    QString m_name;
    std::function<void()> m_action;
    bool m_hovering = false;
};

} // namespace kelvra
