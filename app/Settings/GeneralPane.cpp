/*
 * Builds the rows of the General tab and keeps them in step with four sources: the settings store,
 * the shortcut errors held by the navigation object, the screen access check and the optional
 * updater. User actions go straight from a control to its source; refresh() carries values the
 * other way, into the controls. The two paths stay apart because the pickers and most switches
 * write on signals that only a user's action sends. The sections have to be built before refresh()
 * can run, since it uses their widgets without null checks, the updater's switch excepted.
 */
#include "app/Settings/GeneralPane.h"

#include "app/Settings/LaunchAtLoginSwitch.h"
#include "app/Settings/SettingRow.h"
#include "app/Settings/SettingsNavigation.h"
#include "app/Settings/SettingsStore.h"
#include "app/Settings/ShortcutRecorder.h"
#include "app/Settings/Switch.h"
#include "app/Settings/TextStyle.h"
#include "app/Support/LucideIcon.h"
#include "app/Update/UpdateController.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace kelvra {

namespace {

// Each hint is used twice: as the row's first subtitle, and again by refreshShortcuts to replace
// an error that has cleared. Backspace differs between the two shortcuts, so the texts are not
// interchangeable.
const QString shortcutHint = QStringLiteral("Click to record. Backspace resets to Ctrl+Shift+X.");
const QString textShortcutHint = QStringLiteral("Starts in Text mode. Backspace removes it.");

// Items keep the order given. The callers rely on this, as they use the picked index directly as
// an index into the array the titles came from.
QComboBox* picker(const QStringList& items)
{
    auto* box = new QComboBox;
    box->setFont(TextStyle::body());
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->addItems(items);
    return box;
}

// The error in red under a shortcut, or the hint in the secondary colour.
void showError(SettingRow& row, const std::optional<QString>& error, const QString& hint)
{
    // Text and colour depend on the same optional, so a cleared error brings back the hint and
    // drops the red together.
    row.setSubtitle(error.value_or(hint));
    row.setSubtitleColor(error ? std::optional<QColor>(ShortcutRecorder::errorColor(row.palette())) : std::nullopt);
}

} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// one is added. The return after it covers a value outside the enumeration.
QString GeneralPane::accessStatus(ScreenCaptureAccess::Refusal refusal)
{
    switch (refusal) {
    case ScreenCaptureAccess::Refusal::none:
        return QStringLiteral("Granted");
    case ScreenCaptureAccess::Refusal::waylandSession:
        return QStringLiteral("Wayland session");
    case ScreenCaptureAccess::Refusal::serverRefuses:
        return QStringLiteral("Refused by the X server");
    }
    return {};
}

QString GeneralPane::accessRemedy(ScreenCaptureAccess::Refusal refusal)
{
    switch (refusal) {
    case ScreenCaptureAccess::Refusal::none:
        return {};
    case ScreenCaptureAccess::Refusal::waylandSession:
        return QStringLiteral("Kelvra cannot capture here. Log out and choose an X11 session at login.");
    case ScreenCaptureAccess::Refusal::serverRefuses:
        return QStringLiteral("Start Kelvra in your own desktop session, then relaunch it.");
    }
    return {};
}

// Zero stands for no timeout: 0 gives "Never", 30 gives "30 seconds". The fixed plural fits the
// choices 5, 10 and 30.
QString GeneralPane::timeoutTitle(int seconds)
{
    // Locale-free digits, whatever the desktop's number format.
    return seconds == 0 ? QStringLiteral("Never") : QString::number(seconds) + QStringLiteral(" seconds");
}

GeneralPane::GeneralPane(SettingsStore& settings, SettingsNavigation& nav, UpdateController* updates,
                         const WindowServices& services, QWidget* parent)
    : SettingsPage(parent), m_settings(settings), m_nav(nav), m_updates(updates), m_access(services.access)
{
    buildCaptureSection(services);
    buildSystemSection(services);
    // Without an updater the section's widgets stay null, which is why refresh() tests m_updates
    // before it touches the switch.
    if (updates)
        buildUpdatesSection(*updates);
    // Registration errors live in the navigation object, not in the store, so they need a
    // connection of their own. Only the shortcut rows depend on them.
    connect(&nav, &SettingsNavigation::errorsChanged, this, &GeneralPane::refreshShortcuts);
    follow(settings);
}

void GeneralPane::buildCaptureSection(const WindowServices& services)
{
    FormSection* capture = addSection(QStringLiteral("Capture"));
    m_shortcut = new ShortcutRecorder(services.keyboard);
    m_shortcut->setOnChange(
        ShortcutRecorder::captureShortcutWriter([this](HotkeySpec spec) { m_settings.setHotkey(spec); }));
    m_shortcutRow = capture->add(new SettingRow(QStringLiteral("Shortcut"), shortcutHint, m_shortcut));
    m_textShortcut = new ShortcutRecorder(services.keyboard);
    // The optional is passed on as it is, so an empty one reaches the store and can clear the
    // shortcut.
    m_textShortcut->setOnChange([this](std::optional<HotkeySpec> spec) { m_settings.setTextHotkey(spec); });
    m_textShortcutRow =
        capture->add(new SettingRow(QStringLiteral("Text shortcut"), textShortcutHint, m_textShortcut));

    QStringList actions;
    for (const AfterCaptureAction action : allAfterCaptureActions)
        actions += title(action);
    m_afterCapture = picker(actions);
    // QComboBox sends activated only for a user's choice. With currentIndexChanged, the
    // setCurrentIndex call in refresh() would write back to the store.
    connect(m_afterCapture, &QComboBox::activated, this,
            [this](int index) { m_settings.setAfterCapture(allAfterCaptureActions[std::size_t(index)]); });
    capture->addRow(new SettingRow(QStringLiteral("After capture"), QString(), m_afterCapture));

    QStringList timeouts;
    for (const int seconds : thumbnailTimeouts)
        timeouts += timeoutTitle(seconds);
    m_timeout = picker(timeouts);
    connect(m_timeout, &QComboBox::activated, this,
            [this](int index) { m_settings.setThumbnailTimeout(thumbnailTimeouts[std::size_t(index)]); });
    m_timeoutRow = capture->add(new SettingRow(QStringLiteral("Close thumbnail after"), QString(), m_timeout));

    m_showCursor = capture->addSwitch(QStringLiteral("Include mouse cursor"));
    // Uses clicked rather than toggled, because setChecked in refresh() also sends toggled and
    // would then write the value back.
    connect(m_showCursor, &Switch::clicked, &m_settings, &SettingsStore::setShowCursor);
    m_playSound = capture->addSwitch(QStringLiteral("Play sound"));
    connect(m_playSound, &Switch::clicked, &m_settings, &SettingsStore::setPlaySound);
}

void GeneralPane::buildSystemSection(const WindowServices& services)
{
    FormSection* system = addSection(QStringLiteral("System"));
    m_launchAtLogin = system->addSwitch(QStringLiteral("Launch at login"));
    // This switch is bound to the login item instead of the store, so refresh() leaves it alone.
    bindLaunchAtLogin(*m_launchAtLogin, services.launchAtLogin, services.launchAtLogin->isEnabled());

    m_accessIcon = new LucideIcon(Lucide::circleCheck, 12);
    m_accessLabel = TextStyle::label(QString(), TextStyle::subheadline());
    // Relaunching is the one step the program itself can take; a Wayland
    // session needs a new login, which no button can give.
    m_relaunch = new QPushButton(QStringLiteral("Relaunch"));
    // Push buttons inside a QDialog are auto-default, which would let Enter press this one from
    // another field.
    m_relaunch->setAutoDefault(false);
    m_relaunch->setFont(TextStyle::callout());
    // The lambda keeps its own copy of the permissions pointer; `services` is only a reference to
    // a constructor argument and may be gone by the time of a click.
    connect(m_relaunch, &QPushButton::clicked, this, [permissions = services.permissions] { permissions->relaunch(); });
    auto* status = new QHBoxLayout;
    status->setSpacing(4);
    status->addWidget(m_accessIcon);
    status->addWidget(m_accessLabel);
    // SettingRow takes a single control, so the status and the button share a wrapper. The nested
    // layout keeps icon and text 4 pixels apart, with 12 before the button.
    auto* control = new QWidget;
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(status);
    layout->addWidget(m_relaunch);
    m_accessRow = system->add(new SettingRow(QStringLiteral("Screen access"), QString(), control));
}

void GeneralPane::buildUpdatesSection(UpdateController& updates)
{
    FormSection* section = addSection(QStringLiteral("Updates"));
    m_automaticUpdates = section->addSwitch(QStringLiteral("Check for updates automatically"));
    connect(m_automaticUpdates, &Switch::clicked, &updates, &UpdateController::setChecksAutomatically);
    // The updater holds this setting itself, so a change made there does not come through the
    // store and has to trigger refresh() separately.
    connect(&updates, &UpdateController::checksAutomaticallyChanged, this, &GeneralPane::refresh);
    m_checkNow = new QPushButton(QStringLiteral("Check Now"));
    m_checkNow->setAutoDefault(false);
    m_checkNow->setFont(TextStyle::callout());
    connect(m_checkNow, &QPushButton::clicked, &updates, &UpdateController::checkForUpdates);
    m_versionRow = section->add(new SettingRow(
        QStringLiteral("Version ") + QCoreApplication::applicationVersion(), QString(), m_checkNow));
}

void GeneralPane::showEvent(QShowEvent* event)
{
    // Screen access is not a stored setting and sends no change signal here, so it is read again
    // before the pane appears.
    refreshAccess();
    SettingsPage::showEvent(event);
}

void GeneralPane::refresh()
{
    refreshShortcuts();
    const AfterCaptureAction action = m_settings.afterCapture();
    const auto actionAt = std::find(allAfterCaptureActions.begin(), allAfterCaptureActions.end(), action);
    m_afterCapture->setCurrentIndex(int(actionAt - allAfterCaptureActions.begin()));
    // The timeout matters only when a thumbnail is shown; for the other actions the row is hidden
    // and keeps its stored value.
    m_timeoutRow->setVisible(action == AfterCaptureAction::showThumbnail);
    // A stored timeout that is none of the choices shows no choice.
    const auto timeoutAt = std::find(thumbnailTimeouts.begin(), thumbnailTimeouts.end(), m_settings.thumbnailTimeout());
    // A stored 10 is found at index 2. A stored 15 gives -1, which leaves the picker blank and the
    // store unchanged.
    m_timeout->setCurrentIndex(timeoutAt == thumbnailTimeouts.end() ? -1 : int(timeoutAt - thumbnailTimeouts.begin()));
    m_showCursor->setChecked(m_settings.showCursor());
    m_playSound->setChecked(m_settings.playSound());
    if (m_updates)
        m_automaticUpdates->setChecked(m_updates->checksAutomatically());
    refreshAccess();
}

// Runs from refresh() and alone when the errors change. Each recorder gets the same error as the
// subtitle under it, so the two agree.
void GeneralPane::refreshShortcuts()
{
    m_shortcut->refreshCaptureShortcut(m_settings.hotkey(), m_nav.hotkeyError());
    showError(*m_shortcutRow, m_nav.hotkeyError(), shortcutHint);
    m_textShortcut->refresh(m_settings.textHotkey(), std::nullopt, m_nav.textHotkeyError());
    showError(*m_textShortcutRow, m_nav.textHotkeyError(), textShortcutHint);
}

// Reads the refusal once and derives every part of the row from it. For a Wayland session that
// means the error colour, the advice to log out, and no Relaunch button.
void GeneralPane::refreshAccess()
{
    using Refusal = ScreenCaptureAccess::Refusal;
    const Refusal refusal = m_access->refusal();
    const bool granted = refusal == Refusal::none;
    m_accessIcon->setIcon(granted ? Lucide::circleCheck : Lucide::circleAlert);
    m_accessLabel->setText(accessStatus(refusal));
    m_accessRow->setSubtitle(accessRemedy(refusal));
    const QColor color = granted ? TextStyle::success(palette()) : ShortcutRecorder::errorColor(palette());
    TextStyle::setTextColor(*m_accessIcon, color);
    TextStyle::setTextColor(*m_accessLabel, color);
    m_relaunch->setVisible(refusal == Refusal::serverRefuses);
}

} // namespace kelvra
