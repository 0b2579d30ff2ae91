#pragma once

#include "app/Capture/MagnifierDrawing.h"

#include <QWidget>

#include <optional>

namespace kelvra {

// The colour picker's loupe: a child of the editor's window (a window of its
// own would show a black margin without a compositor) that draws the loupe
// card with an 18-point margin around it for its shadow. It never takes a
// click or the focus.
class LoupeView final : public QWidget {
    Q_OBJECT

public:
    // The margin around the card, on every side.
    static constexpr int margin = 18;

    explicit LoupeView(QWidget* parent);

    const std::optional<MagnifierDrawing::Content>& content() const { return m_content; }
    void setContent(MagnifierDrawing::Content content);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<MagnifierDrawing::Content> m_content;
};

} // namespace kelvra
