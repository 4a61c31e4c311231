#pragma once

#include "features/shared/overlay_dialog.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QPushButton;

namespace zanthe::shared {

class FocusTrap;

// The one yes/no question asked before a destructive or disruptive action. It is
// laid over the whole window (a dimmed barrier with a 560-pixel panel): the title
// "提示" with a close cross, a warning badge with the message, and the buttons
// "取消" (outlined) and "确认" (filled).
//
// While it is open it holds the keyboard: focus starts on "取消", Tab cycles through
// its buttons only, Return presses the focused button, and nothing behind it can be
// reached.
//
// Answers: "取消", the cross or Esc → false; "确认" → whatever the confirm action
// does (by default: close with true); a click on the barrier outside the panel →
// none. Callers act only on true:
//
//   QPointer<MyPage> self(this);
//   if (co_await shared::ConfirmationDialog::ask(this, "确认删除这个模型吗？") != true || !self) co_return;
//
// Object names: "confirmationDialog", "confirmationPanel", "confirmationMessage",
// "confirmationCancel", "confirmationConfirm", "confirmationClose".
class ConfirmationDialog : public OverlayDialog {
    Q_OBJECT
public:
    using ConfirmAction = std::function<void(ConfirmationDialog&)>;

    // `parent` is any widget of the window the dialog covers.
    ConfirmationDialog(const QString& message, ConfirmAction confirmAction, QWidget* parent);

    // Shows the dialog over `parent`'s window and waits for the answer. A dialog
    // whose window goes away answers none.
    static QCoro::Task<std::optional<bool>> ask(QWidget* parent, QString message, ConfirmAction confirmAction = {});

    // Closes the dialog with this answer.
    void finishWith(std::optional<bool> answer);
    std::optional<bool> answer() const { return answer_; }

protected:
    void barrierClicked() override { finishWith(std::nullopt); }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void reject() override;

private:
    QPushButton* cancel_;
    FocusTrap* trap_ = nullptr;
    ConfirmAction confirmAction_;
    std::optional<bool> answer_;
};

} // namespace zanthe::shared
