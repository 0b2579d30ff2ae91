/*
 * Builds the settings page for saving and editing, and keeps its controls in step with the
 * settings store. Control signals write to the store, and refresh copies the stored values back
 * into the controls, so the store is the one source of what is shown. Two controls need care on
 * the way back: the quality slider must not write again when it is set, and the history field must
 * not lose a number being typed.
 */
#include "app/Settings/ExportPane.h"

#include "app/Settings/ElidedLabel.h"
#include "app/Settings/SegmentedControl.h"
#include "app/Settings/SettingRow.h"
#include "app/Settings/SettingsStore.h"
#include "app/Settings/Switch.h"
#include "app/Settings/TextStyle.h"
#include "core/Settings/SettingsKeys.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// The slider runs over whole thousandths of the quality.
constexpr int qualityMinimum = 300;
// As a quality, 0.3 to 1.0: the slider's value is divided by 1000 on its way to the store and
// multiplied by 1000 on its way back.
constexpr int qualityMaximum = 1000;

// Without auto-default, Return in a dialog does not press an arrow; without focus, a click on one
// leaves the keyboard where it was.
QPushButton* stepperButton(const QString& arrow)
{
    auto* button = new QPushButton(arrow);
    button->setFixedSize(18, 11);
    button->setFont(TextStyle::systemFont(7));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Runs a modal dialog and blocks until it closes. Cancelling, or accepting with nothing selected,
// gives none, which chooseDirectory takes as no change.
std::optional<QString> ExportPane::chooseWithDialog(QWidget* parent, const QString& start)
{
    QFileDialog dialog(parent, QString(), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

ExportPane::ExportPane(SettingsStore& settings, FolderChooser chooser, QWidget* parent)
    : SettingsPage(parent), m_settings(settings), m_chooser(std::move(chooser))
{
    // refresh uses widgets that both build methods create, so they run before the page starts to
    // follow the store.
    buildFileSection();
    buildEditorSection();
    follow(settings);
}

QString ExportPane::displayPath(const QString& path, const QString& home)
{
    // Only a leading home folder, ending at a separator or at the path's end:
    // the folder "/home/alice" is not under the home "/home/al".
    const QString base = home.endsWith(u'/') ? home.chopped(1) : home;
    // A home of "/" is chopped to nothing; without the empty check each absolute path would match
    // it and gain a tilde.
    if (base.isEmpty() || !path.startsWith(base))
        return path;
    // The length is compared first, so at() is not reached when the path is the home itself. With
    // home "/home/al", "/home/al" gives "~" and "/home/al/Pictures" gives "~/Pictures".
    if (path.size() == base.size() || path.at(base.size()) == u'/')
        return u'~' + path.mid(base.size());
    return path;
}

QString ExportPane::percentText(double quality)
{
    // Rounded to the nearest whole percent: 0.856 shows as 86%.
    return QString::number(static_cast<long long>(std::round(quality * 100))) + u'%';
}

void ExportPane::buildFileSection()
{
    FormSection* file = addSection(QStringLiteral("File"));
    m_folder = new ElidedLabel;
    m_choose = new QPushButton(QStringLiteral("Choose\u2026"));
    m_choose->setAutoDefault(false);
    m_choose->setFont(TextStyle::callout());
    connect(m_choose, &QPushButton::clicked, this, &ExportPane::chooseDirectory);
    file->addRow(new SettingRow(QStringLiteral("Save to"), m_folder, m_choose));

    QStringList formats;
    for (const ImageFormat format : allImageFormats)
        formats += title(format);
    m_format = new SegmentedControl(formats);
    // The segments were added in the order of allImageFormats, so a segment's index is also the
    // format's index there; refresh relies on the same order in reverse.
    connect(m_format, &SegmentedControl::activated, this,
            [this](int index) { m_settings.setImageFormat(allImageFormats[std::size_t(index)]); });
    file->addRow(new SettingRow(QStringLiteral("Format"), QString(), m_format));

    m_quality = new QSlider(Qt::Horizontal);
    m_quality->setRange(qualityMinimum, qualityMaximum);
    m_quality->setFixedWidth(160);
    connect(m_quality, &QSlider::valueChanged, this,
            [this](int thousandths) { m_settings.setJpegQuality(thousandths / 1000.0); });
    // The desktop's sans faces draw every digit equally wide, so the
    // percentage does not jitter while the slider moves.
    m_percent = TextStyle::label(QString(), TextStyle::body());
    m_percent->setFixedWidth(40);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TextStyle::setTextColor(*m_percent, TextStyle::secondary(m_percent->palette()));
    auto* quality = new QWidget;
    auto* qualityLayout = new QHBoxLayout(quality);
    qualityLayout->setContentsMargins(0, 0, 0, 0);
    qualityLayout->addWidget(m_quality);
    qualityLayout->addWidget(m_percent);
    // The row is kept so that refresh can hide it for formats other than JPEG.
    m_qualityRow = file->add(new SettingRow(QStringLiteral("JPEG quality"), QString(), quality));
}

void ExportPane::buildEditorSection()
{
    FormSection* editor = addSection(QStringLiteral("Editor"));
    m_closeAfterCopy = editor->addSwitch(QStringLiteral("Close after copy"));
    connect(m_closeAfterCopy, &Switch::clicked, &m_settings, &SettingsStore::setCloseAfterCopy);
    m_closeAfterSave = editor->addSwitch(QStringLiteral("Close after save"));
    connect(m_closeAfterSave, &Switch::clicked, &m_settings, &SettingsStore::setCloseAfterSave);
    editor->addRow(new SettingRow(QStringLiteral("Recent captures"), QStringLiteral("Number kept in the tray menu's history"),
                                  makeHistoryControl()));
}

QWidget* ExportPane::makeHistoryControl()
{
    m_historyLimit = new QLineEdit;
    m_historyLimit->setFixedWidth(48);
    m_historyLimit->setAlignment(Qt::AlignRight);
    m_historyLimit->setFont(TextStyle::body());
    // Only a finished edit counts: typing "50" must never store "5" first.
    connect(m_historyLimit, &QLineEdit::editingFinished, this, &ExportPane::commitHistoryLimit);

    m_historyUp = stepperButton(QStringLiteral("\u25b2"));
    m_historyDown = stepperButton(QStringLiteral("\u25bc"));
    // Both arrows step from the stored limit, not from the field's text. At either end
    // storeHistoryLimit clamps the step back to the stored value and writes nothing.
    connect(m_historyUp, &QPushButton::clicked, this, [this] { storeHistoryLimit(m_settings.historyLimit() + 1); });
    connect(m_historyDown, &QPushButton::clicked, this, [this] { storeHistoryLimit(m_settings.historyLimit() - 1); });
    auto* stepper = new QVBoxLayout;
    stepper->setSpacing(0);
    stepper->addWidget(m_historyUp);
    stepper->addWidget(m_historyDown);

    auto* control = new QWidget;
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_historyLimit);
    layout->addLayout(stepper);
    return control;
}

void ExportPane::chooseDirectory()
{
    if (const std::optional<QString> folder = m_chooser(window(), m_settings.saveDirectory()))
        m_settings.set(*folder, QString(SettingsKeys::saveDirectory));
}

// Text that is empty, not a whole number or too large for int fails to convert and stores nothing;
// the field then goes back to the stored limit. A number outside the allowed range is clamped
// instead.
void ExportPane::commitHistoryLimit()
{
    bool ok = false;
    const int typed = m_historyLimit->text().trimmed().toInt(&ok);
    if (ok)
        storeHistoryLimit(typed);
    // Whatever was typed, the field shows what is stored now.
    m_historyLimit->setModified(false);
    // The flag has to be cleared first, as refresh leaves a modified field alone. The call is made
    // here because storeHistoryLimit may write nothing, and a rejected or clamped entry must still
    // be replaced.
    refresh();
}

void ExportPane::storeHistoryLimit(int limit)
{
    const int clamped = std::clamp(limit, SettingsStore::minimumHistoryLimit, SettingsStore::maximumHistoryLimit);
    // An unchanged limit is not written, so leaving the field without a change does not touch the
    // store.
    if (clamped != m_settings.historyLimit())
        m_settings.set(clamped, QString(SettingsKeys::historyLimit));
}

void ExportPane::refresh()
{
    // The folder is worked out (file system lookups for the default one)
    // only when the stored text changes, not at every write of the store.
    const std::optional<QString> storedFolder =
        m_settings.defaults().stringForKey(QString(SettingsKeys::saveDirectory));
    // The flag forces the first pass: with no folder stored, both optionals are empty and equal,
    // and the default folder would not be shown.
    if (!m_folderShown || storedFolder != m_storedFolder) {
        m_folderShown = true;
        m_storedFolder = storedFolder;
        const QString folder = m_settings.saveDirectory();
        m_folder->setText(displayPath(folder, QDir::homePath()));
        m_folder->setToolTip(folder);
    }
    const ImageFormat format = m_settings.imageFormat();
    m_format->setCurrentIndex(int(std::find(allImageFormats.begin(), allImageFormats.end(), format) -
                                  allImageFormats.begin()));
    m_qualityRow->setVisible(format == ImageFormat::jpeg);
    const double quality = m_settings.jpegQuality();
    {
        // Without the blocker, setValue would emit valueChanged and write the slider's rounded
        // value back: a stored 0.8764 becomes 876 and would be saved as 0.876.
        const QSignalBlocker blocker(m_quality);
        m_quality->setValue(int(std::lround(quality * 1000)));
    }
    m_percent->setText(percentText(quality));
    m_closeAfterCopy->setChecked(m_settings.closeAfterCopy());
    m_closeAfterSave->setChecked(m_settings.closeAfterSave());
    // A number being typed stays until the edit is finished.
    const QString limit = QString::number(m_settings.historyLimit());
    // Equal text is not set again, since setText would move the cursor to the end and clear the
    // undo history.
    if (!m_historyLimit->isModified() && m_historyLimit->text() != limit)
        m_historyLimit->setText(limit);
}

} // namespace kelvra
