#pragma once

#include "app/providers/theme_mode_provider.h"
#include "core/state/container.h"

#include <QWidget>

namespace zanthe::shell {
class AppShellPage;
}

namespace zanthe::app {

// The root of the user interface: the title "Tidelark", the router's shell with
// its pages, and the look that themeModeProvider selects (dark at start). A change
// of mode cross-fades the window to the new look over 200 ms. It holds no state of
// its own. Object name: "zantheApp".
class ZantheApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThemeAnimationMilliseconds = 200;

    explicit ZantheApp(state::Container& container, QWidget* parent = nullptr);

    state::Container& container() const { return container_; }
    shell::AppShellPage* shell() const { return shell_; }

private:
    void _applyTheme(ThemeMode mode, bool animate);

    state::Container& container_;
    shell::AppShellPage* shell_;
};

} // namespace zanthe::app
