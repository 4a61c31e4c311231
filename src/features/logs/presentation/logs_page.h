#pragma once

#include "core/state/container.h"
#include "features/shared/action_card.h"

#include <QFrame>
#include <QWidget>

namespace zanthe::logs {

// A lightly tinted box headed "预览" with three sample log lines in the monospace
// family. Object name: "logPreviewBlock".
class LogPreviewBlock : public QFrame {
    Q_OBJECT
public:
    static const QStringList& sampleLines();
    explicit LogPreviewBlock(QWidget* parent = nullptr);
};

// A lightly tinted box with one hint. Object name: "issueHintBlock".
class IssueHintBlock : public QFrame {
    Q_OBJECT
public:
    static inline const QString kText =
        QStringLiteral("当后续接入真实日志时，这里会先显示最新错误、网络异常或配置失败。");
    explicit IssueHintBlock(QWidget* parent = nullptr);
};

// One card of the logs page: lead, two buttons that do nothing yet, and an
// optional block below (see shared::ActionCard for the layout by width).
class LogActionCard : public shared::ActionCard {
    Q_OBJECT
public:
    explicit LogActionCard(const shared::ActionCardContent& content, QWidget* below = nullptr,
                           QWidget* parent = nullptr);
};

// Route "/logs": what log viewing offers, in three cards with fixed texts. It reads
// no file and holds no state. Object name: "logsPage".
class LogsPage : public QWidget {
    Q_OBJECT
public:
    explicit LogsPage(QWidget* parent = nullptr);
};

} // namespace zanthe::logs
