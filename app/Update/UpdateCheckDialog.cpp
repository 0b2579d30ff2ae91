/*
 * Builds one window with a bold message, a busy bar and a row of buttons, and switches it between
 * checking and a result. Each switch sets the text, shows or hides the bar and rebuilds the
 * buttons, so the states can follow one another in any order. The buttons end the dialog through
 * accept() or reject(); the switching itself does not make the window visible.
 */
#include "app/Update/UpdateCheckDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra {

// Leaves the message empty and the button box without buttons, so a show method has to run before
// the window is put on screen.
UpdateCheckDialog::UpdateCheckDialog(OpenPage openPage, QWidget* parent)
    : QDialog(parent), m_openPage(std::move(openPage))
{
    setWindowTitle(QStringLiteral("Software Update"));
    setObjectName(QStringLiteral("updateCheckDialog"));
    // A fixed-size message: a close box, nothing to maximize or minimize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    QFont font = m_message->font();
    font.setBold(true);
    m_message->setFont(font);
    m_message->setWordWrap(true);
    // Wide enough for the title bar's text and a long version number.
    m_message->setMinimumWidth(300);

    // Without a range it shows that work goes on, not how much is done.
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);

    m_buttons = new QDialogButtonBox(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(14);
    layout->addWidget(m_message);
    layout->addWidget(m_progress);
    layout->addWidget(m_buttons);
    // Keeps the window at its layout's size hint: it shrinks when the bar is hidden, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

UpdateCheckDialog::~UpdateCheckDialog() = default;

QString UpdateCheckDialog::message() const { return m_message->text(); }

// Matches the exact text. The pointer is good only until the next state change, which deletes the
// buttons.
QPushButton* UpdateCheckDialog::button(const QString& title) const
{
    for (QAbstractButton* button : m_buttons->buttons())
        if (button->text() == title)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

void UpdateCheckDialog::showChecking()
{
    m_message->setText(QStringLiteral("Checking for Updates…"));
    m_progress->show();
    // Deletes the buttons of the previous state along with their connections; without this they
    // would pile up.
    m_buttons->clear();
    QPushButton* cancel = m_buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdateCheckDialog::showUpToDate() { showResult(QStringLiteral("Kelvra is up to date.")); }

void UpdateCheckDialog::showFailed() { showResult(QStringLiteral("Could not check for updates.")); }

void UpdateCheckDialog::showAvailable(const QString& version, const std::optional<QUrl>& downloadPage)
{
    const QString message = QStringLiteral("Kelvra ") + version + QStringLiteral(" is available.");
    // Without a page there is nothing to open, so the result gets a plain OK button.
    if (!downloadPage) {
        showResult(message);
        return;
    }
    m_message->setText(message);
    m_progress->hide();
    m_buttons->clear();
    QPushButton* later = m_buttons->addButton(QStringLiteral("Later"), QDialogButtonBox::RejectRole);
    QPushButton* download = m_buttons->addButton(QStringLiteral("Download"), QDialogButtonBox::AcceptRole);
    // Default and focus go to the same button, so that Enter means Download and not Later.
    download->setDefault(true);
    download->setFocus();
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    // The page is copied into the handler, since the caller's reference may be gone by the time of
    // the click.
    connect(download, &QPushButton::clicked, this, [this, page = *downloadPage] {
        if (m_openPage)
            m_openPage(page);
        accept();
    });
}

void UpdateCheckDialog::showResult(const QString& message)
{
    m_message->setText(message);
    m_progress->hide();
    m_buttons->clear();
    QPushButton* ok = m_buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace kelvra
