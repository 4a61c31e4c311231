#include "ui/zanthe_app.h"

#include "app/app_settings.h"
#include "app/theme/app_text_theme.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_transition.h"
#include "features/shell/app_shell_page.h"
#include "features/updates/presentation/startup_update_prompt.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace zanthe::ui {

namespace {

// After this long the window is up and the user has not yet chosen a page.
constexpr int kWarmUpDelayMs = 200;

// Lays out and draws a line in the family that only some pages use (the monospace
// one of the log and the commands), so that their first visit does not pay for
// loading it and its fallbacks for Chinese text.
void warmPageFonts() {
    QImage scratch(320, 32, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QPainter painter(&scratch);
    for (int size : {12, 13}) {
        painter.setFont(theme::monospaceFont(size));
        painter.drawText(QPoint(0, 20), QStringLiteral("还没有日志：启动 OpenClaw 后 logs/openclaw.log …"));
    }
}

} // namespace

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
    // manifest starts the update check.
    new updates::StartupUpdatePrompt(container_, shell_);
    QTimer::singleShot(kWarmUpDelayMs, this, &warmPageFonts);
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
