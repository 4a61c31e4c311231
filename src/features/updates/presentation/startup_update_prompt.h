#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace zanthe::state {
class Container;
}
namespace zanthe::shell {
class AppShellPage;
}

namespace zanthe::updates {

// The startup update prompt of the shell: as soon as the first successful manifest
// and the local application version are both known, it compares them once per run
// (the shell's prompt-handled flag) and, when the launcher release differs, asks
// with the update dialog. "立即更新" goes to the updates page and runs the launcher
// update there, unless another update already runs. A failed check leaves the
// prompt open for a later successful one. Watching starts the check.
class StartupUpdatePrompt : public QObject {
    Q_OBJECT
public:
    StartupUpdatePrompt(state::Container& container, shell::AppShellPage* shell);

private:
    void _consider();
    QCoro::Task<> _showUpdateDialog();

    state::Container& container_;
    QPointer<shell::AppShellPage> shell_;
};

} // namespace zanthe::updates
