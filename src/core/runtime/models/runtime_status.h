#pragma once

#include <QString>

#include <optional>

namespace zanthe::runtime {

// One observation of the runtime.
struct RuntimeStatus {
    // openclaw/package.json and openclaw/openclaw.mjs exist.
    bool installed = false;
    // The web UI answers, or the controller holds a child process.
    bool running = false;
    // The web UI port accepted a connection when observed.
    bool webUiReady = false;
    // One-line status text for the user.
    QString message;
    // The runtime's version; "未安装" when not installed; may be empty.
    QString version;
    bool nodeAvailable = false;
    std::optional<QString> nodeExecutable;
    // Set when the runtime this window started ended without being asked to (and
    // no new generation of it runs): the last lines it wrote. Empty otherwise.
    QString unexpectedExit;

    bool operator==(const RuntimeStatus&) const = default;

    // What pages show before the first observation has arrived.
    static RuntimeStatus placeholder() {
        RuntimeStatus status;
        status.message = QStringLiteral("尚未开始检测运行时状态");
        return status;
    }
};

} // namespace zanthe::runtime
