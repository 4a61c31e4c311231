#include "ui/zanthe_app.h"

#include "app/app_settings.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_transition.h"
#include "features/shared/after_first_frame.h"
#include "features/shell/app_shell_page.h"
#include "features/updates/presentation/startup_update_prompt.h"

#include <QLocale>
#include <QVBoxLayout>

namespace zanthe::ui {

ZantheApp::ZantheApp(state::Container& container, app::PageTable pages, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("zantheApp"));
    setWindowTitle(QString::fromLatin1(app::kApplicationTitle));
    // The application's own texts are Chinese; the toolkit's built-in ones US English.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    auto& mode = container_.state(app::themeModeProvider);
    _applyTheme(mode.value(), false);
    connect(&mode, &state::Cell::changed, this,
            [this] { _applyTheme(container_.state(app::themeModeProvider).value(), true); });

    shell_ = new shell::AppShellPage(container_, std::move(pages));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell_);
    // The shell offers a new application version once per run; watching the
    // manifest starts the update check, once the first frame is up: the check's
    // first request sets up TLS (loading its libraries), which held that frame back.
    shared::afterFirstFrame(shell_, [this] { new updates::StartupUpdatePrompt(container_, shell_); });
}

void ZantheApp::_applyTheme(app::ThemeMode mode, bool animate) {
    const auto& theme = mode == app::ThemeMode::dark ? theme::AppTheme::darkTheme() : theme::AppTheme::lightTheme();
    if (&theme::AppTheme::current() == &theme && !animate) {
        theme::AppTheme::install(theme);
        return;
    }
    theme::crossFadeThemeChange(window(), animate ? kThemeAnimationMilliseconds : 0,
                                [&theme] { theme::AppTheme::install(theme); });
}

} // namespace zanthe::ui
