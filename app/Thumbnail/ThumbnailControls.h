#pragma once

#include <QWidget>

#include <array>
#include <functional>

namespace kelvra {

class ThumbnailButton;

// The row of a thumbnail card's four buttons on a capsule: Copy, Save, Pin
// to screen and Close.
class ThumbnailControls final : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 28;
    static constexpr int horizontalPadding = 3;

    struct Actions {
        std::function<void()> copy;
        std::function<void()> save;
        std::function<void()> pin;
        std::function<void()> close;
    };

    explicit ThumbnailControls(QWidget* parent = nullptr);

    void setActions(const Actions& actions);
    const std::array<ThumbnailButton*, 4>& buttons() const { return m_buttons; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<ThumbnailButton*, 4> m_buttons;
};

} // namespace kelvra
