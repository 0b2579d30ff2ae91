#pragma once

#include <QWidget>

namespace kelvra {

// A top-level window whose text fields have the standard editing keys
// before anything else of the window sees the key (EditingKeys). The
// settings window is one.
class TextWindow : public QWidget {
    Q_OBJECT

public:
    explicit TextWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TextWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kelvra
