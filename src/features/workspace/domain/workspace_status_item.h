#pragma once

#include "core/runtime/models/runtime_action.h"
#include "core/runtime/models/runtime_status.h"

#include <QString>

#include <exception>
#include <optional>

namespace zanthe::workspace {

// The address of the runtime's local web UI, shown as a link in the runtime note.
inline const QString kWebUiAddress = QStringLiteral("http://127.0.0.1:18789");

// What a button of the runtime card asks for.
enum class RuntimeCardAction { open, start, stop, restart };

// The runtime card's description; an empty action means the button is disabled.
struct WorkspaceStatusItem {
    QString eyebrow;
    QString title;
    QString note;
    QString icon;
    QString primaryLabel;
    QString restartLabel;
    QString openLabel;
    std::optional<RuntimeCardAction> primaryAction;
    std::optional<RuntimeCardAction> restartAction;
    std::optional<RuntimeCardAction> openAction;
};

// `pendingAction` is the runtime's pending action; `loading` tells that the status
// is being observed again.
WorkspaceStatusItem buildWorkspaceStatusItem(const runtime::RuntimeStatus& status,
                                             const std::optional<runtime::RuntimeAction>& pendingAction, bool loading);

// Two lines: what the runtime is doing and which version is installed.
QString runtimeNote(const runtime::RuntimeStatus& status);

// The note as rich text: the web UI address, when present, as a link in `accentColor`.
QString runtimeNoteHtml(const QString& note, const QString& accentColor);

// The notice after an action succeeded.
QString runtimeActionNotice(RuntimeCardAction action);

// The notice after an action failed: a user error's message trimmed, or the
// description of any other failure.
QString formatRuntimeActionError(const std::exception& error);

} // namespace zanthe::workspace
