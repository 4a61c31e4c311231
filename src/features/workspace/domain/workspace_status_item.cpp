/*
 * Turns a runtime status and any pending runtime action into what the runtime card shows: a title,
 * a two-line note, the button labels and which buttons are enabled. It also renders the note as
 * rich text with the web UI address linked. It words the notices shown after an action succeeds or
 * fails.
 */
#include "features/workspace/domain/workspace_status_item.h"

#include "core/errors/user_error.h"

namespace zanthe::workspace {

static QString runtimeTitle(const runtime::RuntimeStatus& status) {
    // The checks run in order, so a missing node or install wins over every running state, and an
    // unexpected exit is reported only while stopped.
    if (!status.nodeAvailable || !status.installed) {
        return QStringLiteral("未就绪");
    }
    if (!status.running && !status.unexpectedExit.isEmpty()) {
        return QStringLiteral("已意外退出");
    }
    if (!status.running) {
        return QStringLiteral("待启动");
    }
    if (!status.webUiReady) {
        return QStringLiteral("启动中");
    }
    return QStringLiteral("运行中");
}

static QString primaryLabel(const runtime::RuntimeStatus& status,
                            const std::optional<runtime::RuntimeAction>& pendingAction) {
    // A pending action replaces the start/stop label with its in-progress label, whatever the
    // running flag says.
    if (!pendingAction) {
        return status.running ? QStringLiteral("停止") : QStringLiteral("启动");
    }
    switch (*pendingAction) {
    case runtime::RuntimeAction::start: return QStringLiteral("启动中");
    case runtime::RuntimeAction::stop: return QStringLiteral("停止中");
    case runtime::RuntimeAction::restart: return QStringLiteral("重启中");
    }
    return QString();
}

QString runtimeNote(const runtime::RuntimeStatus& status) {
    const QString versionLine =
        QStringLiteral("当前版本：") + (status.version.isEmpty() ? QStringLiteral("未安装") : status.version);
    // Example: a stopped runtime with no exit text and an empty version gives its message, then
    // "当前版本：未安装".
    if (status.webUiReady) {
        return QStringLiteral("OpenClaw 运行中，可访问 ") + kWebUiAddress + QLatin1Char('\n') + versionLine;
    }
    if (!status.running && !status.unexpectedExit.isEmpty()) {
        return QStringLiteral("OpenClaw 已意外退出：\n") + status.unexpectedExit + QLatin1Char('\n') + versionLine;
    }
    return status.message + QLatin1Char('\n') + versionLine;
}

QString runtimeNoteHtml(const QString& note, const QString& accentColor) {
    // Each plain segment is escaped before newlines become <br>, so characters such as < and & in
    // the note show as text.
    const auto plain = [](const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), "<br>"); };
    // Only the first occurrence of kWebUiAddress becomes a link; any later ones stay plain.
    const qsizetype at = note.indexOf(kWebUiAddress);
    if (at < 0) {
        return plain(note);
    }
    return plain(note.left(at))
        + QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none;\">%1</a>").arg(kWebUiAddress, accentColor)
        + plain(note.mid(at + kWebUiAddress.size()));
}

WorkspaceStatusItem buildWorkspaceStatusItem(const runtime::RuntimeStatus& status,
                                             const std::optional<runtime::RuntimeAction>& pendingAction, bool loading) {
    // While busy every action stays empty, which disables all three buttons; the labels still
    // update.
    const bool busy = loading || pendingAction.has_value();
    WorkspaceStatusItem item;
    item.title = runtimeTitle(status);
    item.note = runtimeNote(status);
    item.icon = QStringLiteral("power_settings_new");
    item.primaryLabel = primaryLabel(status, pendingAction);
    item.restartLabel = QStringLiteral("重启");
    item.openLabel = QStringLiteral("打开网页界面");
    if (!busy) {
        item.openAction = RuntimeCardAction::open;
        item.primaryAction = status.running ? RuntimeCardAction::stop : RuntimeCardAction::start;
        // Restart is offered only for a runtime that is both installed and running.
        if (status.installed && status.running) {
            item.restartAction = RuntimeCardAction::restart;
        }
    }
    return item;
}

QString runtimeActionNotice(RuntimeCardAction action) {
    switch (action) {
    case RuntimeCardAction::open: return QStringLiteral("已打开网页界面");
    case RuntimeCardAction::start: return QStringLiteral("已提交启动");
    case RuntimeCardAction::stop: return QStringLiteral("已提交停止");
    case RuntimeCardAction::restart: return QStringLiteral("已提交重启");
    }
    return QStringLiteral("操作已执行");
}

QString formatRuntimeActionError(const std::exception& error) {
    // A user error whose message is blank after trimming falls back to describeError, like any
    // other exception.
    if (const auto* userError = dynamic_cast<const UserError*>(&error)) {
        const QString message = userError->message().trimmed();
        if (!message.isEmpty()) {
            return message;
        }
    }
    return describeError(error);
}

} // namespace zanthe::workspace
