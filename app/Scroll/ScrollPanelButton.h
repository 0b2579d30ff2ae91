#pragma once

#include "app/Capture/KeyCap.h"

#include <QAbstractButton>
#include <QString>

#include <functional>

namespace kelvra {

// A button of the scrolling capture's panel: its title (13 points, medium,
// in the label colour) and the cap of its key, on a capsule 28 points high,
// 12 points of padding before them and 5 after. The capsule is filled with
// the stronger fill when the button is the primary one or the pointer is
// over it, else with the faintest. It never takes the focus, so the
// keyboard stays with the program being scrolled; its title is its
// accessible name.
class ScrollPanelButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 28;
    static constexpr double leadingPadding = 12;
    static constexpr double trailingPadding = 5;
    static constexpr double spacing = 6;

    ScrollPanelButton(const QString& title, const QString& key, bool primary, std::function<void()> action,
                      QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool isHovering() const { return m_hovering; }
    bool isPrimary() const { return m_primary; }
    // The fill the capsule has now.
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void setHovering(bool hovering);

    const QString m_title;
    const KeyCap m_keyCap;
    const bool m_primary;
    std::function<void()> m_action;
    bool m_hovering = false;
};

} // namespace kelvra
