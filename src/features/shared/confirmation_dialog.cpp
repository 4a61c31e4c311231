/*
 * Implements the modal yes/no dialog. The constructor builds the panel and wires the close cross
 * and "取消" to a false answer and "确认" to the confirm action. The static ask opens a dialog, waits
 * on its finished signal and returns the stored answer. finishWith is the one place that records
 * an answer and ends the dialog; Esc, the focus trap and the barrier all pass through it. The
 * focus trap exists only while the dialog is shown.
 */
#include "features/shared/confirmation_dialog.h"

#include "app/theme/app_theme.h"
#include "app/theme/theme_roles.h"
#include "core/async/signal_wait.h"
#include "features/shared/focus_trap.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zanthe::shared {

namespace {

// Fixed panel width in pixels; the message wraps within it.
constexpr int kPanelWidth = 560;

// An exclamation mark on an orange circle.
class WarningBadge : public QWidget {
public:
    explicit WarningBadge(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(36, 36); }

protected:
    // A filled orange circle over the whole 36-pixel widget, with the text drawn in the icon font
    // at 22 pixels so the ligature shows as one glyph.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::AppColors::warningOrange);
        painter.drawEllipse(rect());
        painter.setPen(Qt::white);
        painter.setFont(theme::iconFont(22));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("priority_high"));
    }
};

} // namespace

ConfirmationDialog::ConfirmationDialog(const QString& message, ConfirmAction confirmAction, QWidget* parent)
    : OverlayDialog(parent), confirmAction_(std::move(confirmAction)) {
    setObjectName(QStringLiteral("confirmationDialog"));
    // An empty action becomes one that closes with true, so a click on "确认" always has a handler.
    if (!confirmAction_) {
        confirmAction_ = [](ConfirmationDialog& dialog) { dialog.finishWith(true); };
    }

    auto* panel = new DialogPanel(this);
    panel->setObjectName(QStringLiteral("confirmationPanel"));
    panel->setFixedWidth(kPanelWidth);
    setPanel(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 20, 20, 22);
    column->setSpacing(18);

    auto* header = new QHBoxLayout;
    auto* title = theme::makeLabel(QStringLiteral("提示"), theme::TextStyle::headlineSmall);
    title->setObjectName(QStringLiteral("confirmationTitle"));
    auto* close = theme::makeButton(QStringLiteral("close"), theme::ButtonVariant::text);
    close->setObjectName(QStringLiteral("confirmationClose"));
    close->setFont(theme::iconFont(20));
    // Keeps the cross a 32-pixel target with no padding; the style sheet names the icon family and
    // size alongside setFont.
    close->setStyleSheet(QStringLiteral("min-width: 32px; min-height: 32px; padding: 0px; font-family: \"%1\"; font-size: 20px;")
                             .arg(QString::fromLatin1(theme::kIconFamily)));
    close->setToolTip(QStringLiteral("关闭"));
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(close);
    column->addLayout(header);

    auto* body = new QHBoxLayout;
    body->setSpacing(14);
    body->addWidget(new WarningBadge, 0, Qt::AlignTop);
    auto* text = theme::makeLabel(message, theme::TextStyle::bodyLarge);
    text->setObjectName(QStringLiteral("confirmationMessage"));
    text->setWordWrap(true);
    // 36 pixels is the height of the badge, so a one-line message is at least as tall as the badge
    // beside it.
    text->setMinimumHeight(36);
    body->addWidget(text, 1);
    column->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* cancel = theme::makeButton(QStringLiteral("取消"), theme::ButtonVariant::outlined);
    cancel->setObjectName(QStringLiteral("confirmationCancel"));
    // Kept so showEvent can give "取消" the first focus.
    cancel_ = cancel;
    auto* confirm = theme::makeButton(QStringLiteral("确认"), theme::ButtonVariant::filled);
    confirm->setObjectName(QStringLiteral("confirmationConfirm"));
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, [this] { finishWith(false); });
    connect(cancel, &QPushButton::clicked, this, [this] { finishWith(false); });
    // The action receives the dialog itself and decides whether to close it and with which answer;
    // if it never calls finishWith, the dialog stays open.
    connect(confirm, &QPushButton::clicked, this, [this] { confirmAction_(*this); });
}

QCoro::Task<std::optional<bool>> ConfirmationDialog::ask(QWidget* parent, QString message, ConfirmAction confirmAction) {
    // The QPointer turns null if the dialog is destroyed while waiting, for example with its
    // parent's window.
    QPointer<ConfirmationDialog> dialog(new ConfirmationDialog(message, std::move(confirmAction), parent));
    dialog->open();
    dialog->raise();
    // Re-checks after each finished signal, so the loop leaves only once the dialog is hidden or
    // destroyed.
    while (dialog && dialog->isVisible()) {
        co_await async::nextSignal(dialog.data(), &QDialog::finished);
    }
    // A destroyed dialog has no answer to read, so the result is none.
    if (!dialog) {
        co_return std::nullopt;
    }
    const std::optional<bool> answer = dialog->answer();
    // Deleted from the event loop, after the answer has been copied out.
    dialog->deleteLater();
    co_return answer;
}

void ConfirmationDialog::finishWith(std::optional<bool> answer) {
    // The answer is stored before done(), so anything connected to finished can already read it.
    answer_ = answer;
    // Only true accepts; false and none both reject, and answer() tells them apart.
    done(answer == true ? QDialog::Accepted : QDialog::Rejected);
}

void ConfirmationDialog::reject() {
    // Esc answers like "取消".
    finishWith(false);
}

void ConfirmationDialog::showEvent(QShowEvent* event) {
    OverlayDialog::showEvent(event);
    // A new trap is made on each show, since hideEvent deletes the last one; its escape callback
    // answers false.
    if (!trap_) {
        trap_ = new FocusTrap(this, [this] { finishWith(false); });
    }
    trap_->focusFirst(cancel_);
}

void ConfirmationDialog::hideEvent(QHideEvent* event) {
    OverlayDialog::hideEvent(event);
    // Deleting the trap on hide means focus is held only while the dialog is visible.
    delete trap_;
    trap_ = nullptr;
}

} // namespace zanthe::shared
