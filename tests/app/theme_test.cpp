/*
 * Checks the theme layer against the real toolkit: each theme's style sheet installs without
 * warnings and its text roles reach labels as palette colour and font, ShellPalette follows the
 * installed theme, the mode toggle writes themeModeProvider, and paintRoundedBox keeps its border
 * outside a see-through fill. AppTheme::install changes state for the whole process, so the tests
 * that install the light theme end by installing the dark one.
 */
#include "app/providers/theme_mode_provider.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_mode_toggle.h"
#include "app/theme/theme_roles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;
using zanthe::app::ThemeMode;
using zanthe::theme::AppTheme;

namespace {

// Messages caught while collect is the handler; cleared for each theme so one theme's warnings are
// never counted against the other.
QStringList warnings;
void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Anything above debug and info, such as a style sheet parse warning, is kept and fails the
    // test.
    if (type != QtDebugMsg && type != QtInfoMsg) {
        warnings << message;
    }
}

} // namespace

TEST(Theme, BothStyleSheetsParseAndRolesReachTheWidgets) {
    for (const auto* data : {&AppTheme::darkTheme(), &AppTheme::lightTheme()}) {
        warnings.clear();
        // The handler is swapped in only around installing and first showing, where parse warnings
        // appear, and the previous one is back before any expectation runs.
        const auto previous = qInstallMessageHandler(collect);
        AppTheme::install(*data);
        QWidget page;
        QLabel* note = theme::makeLabel(QStringLiteral("说明"), theme::TextStyle::bodyMedium,
                                        theme::TextTone::secondary, &page);
        QLabel* title = theme::makeLabel(QStringLiteral("标题"), theme::TextStyle::headlineLarge, &page);
        page.show();
        // Showing and processing events lets the style sheet polish the labels before their
        // palette and font are read.
        QApplication::processEvents();
        qInstallMessageHandler(previous);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(note->palette().color(QPalette::WindowText), data->palette.textSecondary);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), data->text.headlineLarge.color);
        // Size and weight are expected the same in both themes, while the colours are compared
        // with each theme's own data.
        EXPECT_EQ(title->font().pixelSize(), 28);
        EXPECT_EQ(title->font().weight(), 800);
    }
    AppTheme::install(AppTheme::darkTheme());
}

TEST(Theme, PaletteFollowsTheInstalledTheme) {
    AppTheme::install(AppTheme::lightTheme());
    EXPECT_FALSE(theme::ShellPalette::of().isDark());
    // ShellPalette::of() reads whichever theme is installed at the moment of the call.
    EXPECT_EQ(theme::ShellPalette::of().shellBackground, QColor::fromRgba(0xFFE7EEF9));
    AppTheme::install(AppTheme::darkTheme());
    EXPECT_EQ(theme::ShellPalette::of().surface, QColor::fromRgba(0xF0344F78));
    EXPECT_EQ(theme::ShellPalette::dark().navSelectedBorder.alpha(), 26);  // white at 10 %
}

TEST(ThemeModeToggle, StartsDarkAndSetsTheModeOfTheTappedPill) {
    state::Container container;
    app::ThemeModeToggle toggle(container);
    toggle.resize(176, 42);
    toggle.show();
    auto* dark = toggle.findChild<QAbstractButton*>(QStringLiteral("themePillDark"));
    auto* light = toggle.findChild<QAbstractButton*>(QStringLiteral("themePillLight"));
    ASSERT_TRUE(dark && light);
    EXPECT_EQ(container.state(app::themeModeProvider).value(), ThemeMode::dark);
    EXPECT_TRUE(dark->isChecked());

    int changes = 0;
    // Counts change notifications: after clicking light, light again and dark the count is 1 and
    // then 2, so the second light click set nothing.
    QObject::connect(&container.state(app::themeModeProvider), &state::Cell::changed, [&] { ++changes; });
    QTest::mouseClick(light, Qt::LeftButton);
    EXPECT_EQ(container.state(app::themeModeProvider).value(), ThemeMode::light);
    EXPECT_TRUE(light->isChecked());
    EXPECT_FALSE(dark->isChecked());
    QTest::mouseClick(light, Qt::LeftButton);  // the selected pill changes nothing
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(light->isChecked());
    QTest::mouseClick(dark, Qt::LeftButton);
    EXPECT_EQ(container.state(app::themeModeProvider).value(), ThemeMode::dark);
    EXPECT_EQ(changes, 2);
}

TEST(Theme, RoundedBoxHasItsBorderRingAroundItsFillAndClearCorners) {
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // A see-through fill: the border must not show through it.
        theme::paintRoundedBox(painter, QRectF(image.rect()), 20, QColor(0, 0, 255, 128), QColor(255, 0, 0));
    }
    // Each edge's midpoint is border red; the centre and a point two pixels below the top are the
    // half-transparent blue fill with no red beneath; (1, 1) lies outside the 20-pixel corner arc
    // and stays clear.
    const struct {
        QPoint at;
        QColor expected;
    } probes[] = {
        {{100, 0}, QColor(255, 0, 0)},           // top edge
        {{0, 50}, QColor(255, 0, 0)},            // left edge
        {{199, 50}, QColor(255, 0, 0)},          // right edge
        {{100, 99}, QColor(255, 0, 0)},          // bottom edge
        {{100, 50}, QColor(0, 0, 255, 128)},     // inside
        {{100, 2}, QColor(0, 0, 255, 128)},      // just inside the border
        {{1, 1}, QColor(0, 0, 0, 0)},            // outside the rounded corner
    };
    // Red, blue and alpha must each be within 2 of the expected value; green is zero in every
    // expected colour and is not compared.
    for (const auto& probe : probes) {
        const QColor seen = image.pixelColor(probe.at);
        EXPECT_NEAR(seen.red(), probe.expected.red(), 2) << probe.at.x() << "," << probe.at.y();
        EXPECT_NEAR(seen.blue(), probe.expected.blue(), 2) << probe.at.x() << "," << probe.at.y();
        EXPECT_NEAR(seen.alpha(), probe.expected.alpha(), 2) << probe.at.x() << "," << probe.at.y();
    }
}
