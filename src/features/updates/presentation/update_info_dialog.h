#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

namespace zanthe::updates {

// What an update dialog shows.
struct UpdateInfo {
    QString title;
    QString current;  // "--" is shown for an empty version
    QString latest;
    QString notes;    // plain text, never rich text
    bool hasUpdate = true;
};

// The dialog that compares versions (at most 420 pixels wide): the title, the rows
// "当前版本：" and "最新版本：", the notes under "更新说明：" when there are any,
// "已是最新版本，无需更新。" when there is no update, and the buttons "关闭" and
// (with an update) "立即更新". Object names: "updateInfoDialog", "updateInfoNotes",
// "updateInfoClose", "updateInfoConfirm", "updateInfoUpToDate".
class UpdateInfoDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 420;

    UpdateInfoDialog(const UpdateInfo& info, QWidget* parent);

    // Shows the dialog and yields true only for "立即更新"; closing it any other way
    // (a click outside, Esc, "关闭", the window going away) is no.
    static QCoro::Task<bool> ask(QWidget* parent, UpdateInfo info);
};

} // namespace zanthe::updates
