#pragma once

#include "app/Settings/SettingsPage.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace kelvra {

class ElidedLabel;
class SegmentedControl;
class SettingRow;
class SettingsStore;
class Switch;

// The Export tab: where and how captures are saved, whether the editor
// closes after copying or saving, and how many captures the history keeps.
// Every control shows the store as it is, refreshed on each change, and
// writes only when the user acts; showing the pane writes nothing.
class ExportPane final : public SettingsPage {
    Q_OBJECT
public:
    // Asks for a folder, starting at `start`; the chosen folder's path, or
    // nothing when cancelled.
    using FolderChooser = std::function<std::optional<QString>(QWidget* parent, const QString& start)>;

    // Qt's own folder dialog, modal, able to create folders.
    static std::optional<QString> chooseWithDialog(QWidget* parent, const QString& start);

    explicit ExportPane(SettingsStore& settings, FolderChooser chooser = chooseWithDialog, QWidget* parent = nullptr);

    // The folder as the row shows it: a leading home folder as "~".
    static QString displayPath(const QString& path, const QString& home);
    // The quality as a whole percentage, rounded half away from zero: "90%".
    static QString percentText(double quality);

    ElidedLabel* folderLabel() const { return m_folder; }
    QPushButton* chooseButton() const { return m_choose; }
    SegmentedControl* formatControl() const { return m_format; }
    SettingRow* qualityRow() const { return m_qualityRow; }
    QSlider* qualitySlider() const { return m_quality; }
    QLabel* qualityLabel() const { return m_percent; }
    Switch* closeAfterCopySwitch() const { return m_closeAfterCopy; }
    Switch* closeAfterSaveSwitch() const { return m_closeAfterSave; }
    QLineEdit* historyField() const { return m_historyLimit; }
    QPushButton* historyUpButton() const { return m_historyUp; }
    QPushButton* historyDownButton() const { return m_historyDown; }

    // Runs the folder dialog and stores the chosen folder.
    void chooseDirectory();

private:
    void buildFileSection();
    void buildEditorSection();
    QWidget* makeHistoryControl();
    void refresh() override;
    void commitHistoryLimit();
    void storeHistoryLimit(int limit);

    SettingsStore& m_settings;
    FolderChooser m_chooser;
    ElidedLabel* m_folder = nullptr;
    QPushButton* m_choose = nullptr;
    SegmentedControl* m_format = nullptr;
    SettingRow* m_qualityRow = nullptr;
    QSlider* m_quality = nullptr;
    QLabel* m_percent = nullptr;
    Switch* m_closeAfterCopy = nullptr;
    Switch* m_closeAfterSave = nullptr;
    QLineEdit* m_historyLimit = nullptr;
    QPushButton* m_historyUp = nullptr;
    QPushButton* m_historyDown = nullptr;
    // The stored folder text the row shows.
    std::optional<QString> m_storedFolder;
    bool m_folderShown = false;
};

} // namespace kelvra
