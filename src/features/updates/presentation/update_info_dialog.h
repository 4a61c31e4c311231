#pragma once

#include "features/shared/overlay_dialog.h"

#include <qcoro/qcorotask.h>

class QPushButton;

namespace zanthe::shared {
class FocusTrap;
}

namespace zanthe::updates {

// What an update dialog shows.
struct UpdateInfo {
    QString title;
    QString current;  // "--" is shown for an empty version
    QString latest;
    QString notes;    // plain text, never rich text
    bool hasUpdate = true;
};

// The dialog that compares versions: a panel at most 420 pixels wide over a dimmed
// barrier that covers the window, holding the title, the rows "当前版本：" and
// "最新版本：", the notes under "更新说明：" when there are any, "已是最新版本，无需更新。"
// when there is no update, and the buttons "关闭" and (with an update) "立即更新".
// A click on the barrier outside the panel closes it like "关闭"; so does Esc.
// Object names: "updateInfoDialog", "updateInfoPanel", "updateInfoNotes",
// "updateInfoClose", "updateInfoConfirm", "updateInfoUpToDate".
class UpdateInfoDialog : public shared::OverlayDialog {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 420;

    // `parent` is any widget of the window the dialog covers.
    UpdateInfoDialog(const UpdateInfo& info, QWidget* parent);

    // Shows the dialog and yields true only for "立即更新"; closing it any other way
    // (a click outside, Esc, "关闭", the window going away) is no.
    static QCoro::Task<bool> ask(QWidget* parent, UpdateInfo info);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPushButton* close_;
    shared::FocusTrap* trap_ = nullptr;
};

} // namespace zanthe::updates
