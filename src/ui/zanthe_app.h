#pragma once

#include "app/providers/theme_mode_provider.h"
#include "core/state/container.h"
#include "ui/page_table.h"

#include <QWidget>

namespace zanthe::shell {
class AppShellPage;
}

namespace zanthe::ui {

// The root of the user interface, where the layers meet: the title "Tidelark", the
// router's shell with the application's pages (ui/page_table.h), and the look that themeModeProvider selects (dark at start). A change
// of mode cross-fades the window to the new look over 200 ms. It holds no state of
// its own. Object name: "zantheApp".
class ZantheApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThemeAnimationMilliseconds = 200;

    // `pages` is the application's page table unless a test gives another.
    explicit ZantheApp(state::Container& container, app::PageTable pages = pageTable(), QWidget* parent = nullptr);

    state::Container& container() const { return container_; }
    shell::AppShellPage* shell() const { return shell_; }

private:
    void _applyTheme(app::ThemeMode mode, bool animate);

    state::Container& container_;
    shell::AppShellPage* shell_;
};

} // namespace zanthe::ui
