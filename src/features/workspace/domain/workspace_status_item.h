#pragma once

#include "core/runtime/models/runtime_status.h"

#include <QString>

#include <exception>
#include <optional>

namespace zanthe::workspace {

// The address of the runtime's local web UI, shown as a link in the runtime note.
inline const QString kWebUiAddress = QStringLiteral("http://127.0.0.1:18789");

// The runtime card's description. Actions are "open", "start", "stop" or "restart";
// an empty action means the button is disabled.
struct WorkspaceStatusItem {
    QString eyebrow;
    QString title;
    QString note;
    QString icon;
    QString primaryLabel;
    QString restartLabel;
    QString openLabel;
    std::optional<QString> primaryAction;
    std::optional<QString> restartAction;
    std::optional<QString> openAction;
};

// `pendingAction` is the runtime's pending action ("start", "stop", "restart" or none);
// `loading` tells that the status is being observed again.
WorkspaceStatusItem buildWorkspaceStatusItem(const runtime::RuntimeStatus& status, const std::optional<QString>& pendingAction,
                                             bool loading);

// Two lines: what the runtime is doing and which version is installed.
QString runtimeNote(const runtime::RuntimeStatus& status);

// The note as rich text: the web UI address, when present, as a link in `accentColor`.
QString runtimeNoteHtml(const QString& note, const QString& accentColor);

// The notice after an action succeeded.
QString runtimeActionNotice(const QString& action);

// The notice after an action failed: a user error's message trimmed, or the
// description of any other failure.
QString formatRuntimeActionError(const std::exception& error);

} // namespace zanthe::workspace
