#pragma once

#include "features/workspace/domain/workspace_status_item.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace zanthe::workspace {

// The runtime card: an icon tile with the runtime's state and note, and the buttons
// "打开网页界面", start or stop, and "重启". From 820 pixels on the buttons sit at the
// right of the text; below that they go under it.
class WorkspaceStatusCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 820;

    explicit WorkspaceStatusCard(QWidget* parent = nullptr);

    void setItem(const WorkspaceStatusItem& item);

signals:
    void actionRequested(zanthe::workspace::RuntimeCardAction action);
    // The web UI address in the note was clicked.
    void linkActivated(const QString& address);
    // "查看日志" was pressed.
    void logsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _layoutForWidth(int width);

    WorkspaceStatusItem item_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* note_;
    QPushButton* openButton_;
    QPushButton* primaryButton_;
    QPushButton* restartButton_;
    QBoxLayout* outer_;
    QBoxLayout* actions_;
};

} // namespace zanthe::workspace
