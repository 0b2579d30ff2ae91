/*
 * Builds one of two screens in the constructor, by the model's step, and never swaps it
 * afterwards. The permission screen only forwards its two buttons. The ready screen is live: a
 * change in the settings or in the model's hotkey error runs refresh(), which rewrites the
 * recorder and the line under its title. A new shortcut goes the other way, from the recorder into
 * the settings store.
 */
#include "app/App/OnboardingView.h"

#include "app/App/GuideParts.h"
#include "app/Settings/LaunchAtLoginSwitch.h"
#include "app/Settings/RoundedPanel.h"
#include "app/Settings/SettingsStore.h"
#include "app/Settings/ShortcutRecorder.h"
#include "app/Settings/Switch.h"
#include "app/Settings/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra {

namespace {

const QString shortcutHint = QStringLiteral("Click to change it.");

} // namespace

// The model and the settings are kept by reference, so both must outlive the view.
OnboardingView::OnboardingView(OnboardingModel& model, SettingsStore& settings, const WindowServices& services,
                               std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_model(model), m_settings(settings)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (model.step() == OnboardingModel::Step::permission) {
        // Captures the one member it needs, not the reference to the services, which need not
        // outlive the constructor.
        m_permission = new PermissionView({
            .relaunch = [permissions = services.permissions] { permissions->relaunch(); },
            .later = close,
        });
        layout->addWidget(m_permission);
        // Leaves before the connections below: refresh() uses the recorder and the subtitle
        // without a test, and both are null on this screen.
        return;
    }
    layout->addWidget(makeReadyScreen(services, close));
    connect(&settings, &SettingsStore::changed, this, &OnboardingView::refresh);
    connect(&model, &OnboardingModel::hotkeyErrorChanged, this, &OnboardingView::refresh);
    // The signals report only later changes, so the present shortcut and error are filled in here.
    refresh();
}

QWidget* OnboardingView::makeReadyScreen(const WindowServices& services, const std::function<void()>& close)
{
    auto* card = new QVBoxLayout;
    card->setSpacing(0);
    card->addWidget(makeShortcutRow(services));
    card->addWidget(hairline(Qt::Horizontal));

    auto* loginRow = new QHBoxLayout;
    loginRow->setContentsMargins(0, 10, 0, 10);
    loginRow->addWidget(TextStyle::label(QStringLiteral("Launch at login"), TextStyle::body()), 1);
    m_launchAtLogin = new Switch(Switch::Size::small);
    bindLaunchAtLogin(*m_launchAtLogin, services.launchAtLogin, services.launchAtLogin->isEnabled());
    loginRow->addWidget(m_launchAtLogin);
    card->addLayout(loginRow);

    m_done = GuideParts::button(QStringLiteral("Done"), true);
    m_done->setDefault(true);
    // Copies the function, because the parameter is a reference that may be gone by the time the
    // button is clicked.
    connect(m_done, &QPushButton::clicked, this, [close] { close(); });
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_done);

    auto* screen = new QWidget;
    GuideParts::layOut(*screen, {GuideParts::heading(QStringLiteral("Kelvra Is Ready"),
                                                     QStringLiteral("It lives in the tray. Press the shortcut "
                                                                    "anywhere\nto take a screenshot.")),
                                 GuideParts::card(card, QMargins(14, 2, 14, 2)), buttons});
    return screen;
}

QWidget* OnboardingView::makeShortcutRow(const WindowServices& services)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(TextStyle::label(QStringLiteral("Capture shortcut"), TextStyle::body()));
    m_subtitle = TextStyle::label(shortcutHint, TextStyle::systemFont(11.5));
    // A long error wraps; the window grows to keep it whole.
    m_subtitle->setWordWrap(true);
    texts->addWidget(m_subtitle);
    layout->addLayout(texts, 1);
    m_recorder = new ShortcutRecorder(services.keyboard);
    // The writer holds the settings' address and not the view. It only stores the shortcut; what
    // the row shows is set by refresh().
    m_recorder->setOnChange(
        ShortcutRecorder::captureShortcutWriter([settings = &m_settings](HotkeySpec spec) { settings->setHotkey(spec); }));
    layout->addWidget(m_recorder);
    return row;
}

// Reads the whole state again whichever signal came, so the order of the signals does not matter.
// A present error replaces the hint and takes the error colour; once it is cleared, the hint and
// the secondary colour return. The colour depends on whether there is an error, not on its text.
void OnboardingView::refresh()
{
    const std::optional<QString>& error = m_model.hotkeyError();
    m_recorder->refreshCaptureShortcut(m_settings.hotkey(), error);
    m_subtitle->setText(error.value_or(shortcutHint));
    TextStyle::setTextColor(*m_subtitle, error ? ShortcutRecorder::errorColor(palette())
                                               : TextStyle::secondary(palette()));
}

} // namespace kelvra
