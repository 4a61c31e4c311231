/*
 * Builds the modal update dialog and its awaitable entry point. The constructor lays out the
 * title, the current and latest versions, optional notes and, when there is no update, an
 * up-to-date line. Its buttons are wired to reject and accept, and "立即更新" exists only when
 * hasUpdate is set. A focus trap lives only while the dialog is shown. ask opens the dialog, waits
 * for finished and returns true only for Accepted; a reject or the dialog's deletion gives false.
 */
#include "features/updates/presentation/update_info_dialog.h"

#include "app/theme/theme_roles.h"
#include "core/async/signal_wait.h"
#include "features/shared/focus_trap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zanthe::updates {

namespace {

// An empty version shows "--" instead of a blank.
QString shownVersion(const QString& version) { return version.isEmpty() ? QStringLiteral("--") : version; }

// "_InfoRow": the label in the secondary colour, the value bolder in the primary one.
QWidget* infoRow(const QString& label, const QString& value, const QString& objectName, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(theme::makeLabel(label, theme::TextStyle::bodyMedium, theme::TextTone::secondary, row));
    auto* shown = theme::makeLabel(value, theme::TextStyle::titleSmall, theme::TextTone::primary, row);
    shown->setObjectName(objectName);
    // Plain text, so a version string is never read as rich text.
    shown->setTextFormat(Qt::PlainText);
    layout->addWidget(shown, 1);
    return row;
}

} // namespace

UpdateInfoDialog::UpdateInfoDialog(const UpdateInfo& info, QWidget* parent) : shared::OverlayDialog(parent) {
    setObjectName(QStringLiteral("updateInfoDialog"));
    setWindowTitle(info.title);
    setModal(true);
    auto* const host = new shared::DialogPanel(this);
    setPanel(host);
    host->setObjectName(QStringLiteral("updateInfoPanel"));
    host->setMaximumWidth(kMaxWidth);
    host->setMinimumWidth(360);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);
    auto* title = theme::makeLabel(info.title, theme::TextStyle::titleLarge, host);
    title->setObjectName(QStringLiteral("updateInfoTitle"));
    column->addWidget(title);
    column->addWidget(infoRow(QStringLiteral("当前版本："), shownVersion(info.current),
                              QStringLiteral("updateInfoCurrent"), host));
    column->addWidget(infoRow(QStringLiteral("最新版本："), shownVersion(info.latest),
                              QStringLiteral("updateInfoLatest"), host));
    if (!info.notes.isEmpty()) {
        column->addWidget(theme::makeLabel(QStringLiteral("更新说明："), theme::TextStyle::titleSmall, host));
        auto* notes = theme::makeLabel(info.notes, theme::TextStyle::bodyMedium, theme::TextTone::secondary, host);
        notes->setObjectName(QStringLiteral("updateInfoNotes"));
        notes->setTextFormat(Qt::PlainText);
        notes->setWordWrap(true);
        // The notes can be selected for copying but not edited.
        notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(notes);
    }
    if (!info.hasUpdate) {
        auto* current = theme::makeLabel(QStringLiteral("已是最新版本，无需更新。"), theme::TextStyle::bodyMedium,
                                         theme::TextTone::accent, host);
        current->setObjectName(QStringLiteral("updateInfoUpToDate"));
        column->addWidget(current);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = theme::makeButton(QStringLiteral("关闭"), theme::ButtonVariant::outlined, host);
    close->setObjectName(QStringLiteral("updateInfoClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    if (info.hasUpdate) {
        auto* confirm = theme::makeButton(QStringLiteral("立即更新"), theme::ButtonVariant::filled, host);
        confirm->setObjectName(QStringLiteral("updateInfoConfirm"));
        connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(confirm);
    }
    column->addSpacing(6);
    column->addLayout(buttons);
    // Kept so showEvent can put the first focus on the close button rather than on "立即更新".
    close_ = close;
}

void UpdateInfoDialog::showEvent(QShowEvent* event) {
    shared::OverlayDialog::showEvent(event);
    // The trap is created on the first show after each hide, and its callback rejects the dialog.
    if (!trap_) {
        trap_ = new shared::FocusTrap(this, [this] { reject(); });
    }
    trap_->focusFirst(close_);
}

void UpdateInfoDialog::hideEvent(QHideEvent* event) {
    shared::OverlayDialog::hideEvent(event);
    // Deleted on hide, so a reopened dialog builds a fresh trap.
    delete trap_;
    trap_ = nullptr;
}

QCoro::Task<bool> UpdateInfoDialog::ask(QWidget* parent, UpdateInfo info) {
    // Parented to the caller's top-level window rather than to the caller itself; with no caller
    // the dialog has no parent.
    QPointer<UpdateInfoDialog> dialog(new UpdateInfoDialog(info, parent ? parent->window() : nullptr));
    dialog->open();
    dialog->raise();
    // The loop waits again if finished fires while the dialog is still visible, and it stops if
    // the dialog is deleted meanwhile.
    while (dialog && dialog->isVisible()) {
        co_await async::nextSignal(dialog.data(), &QDialog::finished);
    }
    if (!dialog) {
        co_return false;
    }
    const bool yes = dialog->result() == QDialog::Accepted;
    // deleteLater rather than delete, since this code can resume from inside the delivery of the
    // finished signal.
    dialog->deleteLater();
    co_return yes;
}

} // namespace zanthe::updates
