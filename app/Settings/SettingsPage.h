#pragma once

#include "app/Settings/FormSection.h"

#include <QScrollArea>

namespace kelvra {

// A pane of the settings window: its sections one under the other in a
// scroll area, for a window shorter than the pane.
class SettingsPage : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    FormSection* addSection(const QString& header);
    QList<FormSection*> sections() const;

private:
    QWidget* m_content;
};

} // namespace kelvra
