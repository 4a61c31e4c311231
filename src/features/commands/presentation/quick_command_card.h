#pragma once

#include "features/shared/workspace_shell_card.h"

class QLabel;
class QPushButton;

namespace zanthe::commands {

// A plain display card for one command: title, description, the command text in a
// boxed block under the caption "执行命令", and the buttons "打开命令行" and "复制命令".
class QuickCommandCard : public shared::WorkspaceShellCard {
    Q_OBJECT
public:
    QuickCommandCard(const QString& title, const QString& description, QWidget* parent = nullptr);

    void setCommandText(const QString& text);
    const QString& commandText() const { return commandText_; }

signals:
    void openRequested();
    void copyRequested();

private:
    QLabel* command_;
    QString commandText_;
};

} // namespace zanthe::commands
