#pragma once

#include <QWidget>

#include <array>
#include <functional>

namespace kelvra {

class ThumbnailButton;

// The row of a thumbnail card's four buttons on a capsule: Copy, Save, Pin
// to screen and Close. On a card narrower than the row (a portrait
// capture's) they stand in two columns, or one.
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
    // Lays the buttons out in columnsFor(width) columns.
    void fitWidth(int width);
    int columns() const { return m_columns; }

    // The most columns of 4, 2 and 1 that fit in `width` (1 when none do).
    static int columnsFor(int width);
    // The row's size in that many columns, and where a button (0 … 3: copy,
    // save, pin, close) lies in it.
    static QSize sizeFor(int columns);
    static QRect buttonRect(int index, int columns);
    const std::array<ThumbnailButton*, 4>& buttons() const { return m_buttons; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<ThumbnailButton*, 4> m_buttons;
    int m_columns = 4;
};

} // namespace kelvra
