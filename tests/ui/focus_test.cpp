/*
 * Checks that each of ten Tab presses on the welcome page changes the window's pixels, first in
 * the dark look, then in the light one. Each round installs a look, mounts a root on a fake window
 * manager, waits for it to become active and compares a grab taken after every press with the one
 * before. The dark look is installed again at the end because installing a theme changes the whole
 * application.
 */
#include "ui/zanthe_app.h"
#include "app/host/window_options.h"
#include "app/theme/app_theme.h"
#include "support/ui/fake_window_manager.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;

// Each Tab press on the welcome page moves a visible focus ring, in both looks.
TEST(KeyboardFocus, EveryTabPressOnTheWelcomePageShows) {
    for (const auto* look : {&theme::AppTheme::darkTheme(), &theme::AppTheme::lightTheme()}) {
        theme::AppTheme::install(*look);
        state::Container container;
        container.overrideProvider<app::WindowManager>(app::windowManagerProvider,
                                                       std::make_shared<zanthe::testing::FakeWindowManager>());
        ui::ZantheApp root(container);
        root.resize(1080, 700);
        root.show();
        root.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
        QApplication::processEvents();
        QImage before = root.grab().toImage();
        for (int press = 1; press <= 10; ++press) {
            QWidget* focused = QApplication::focusWidget();
            // When nothing has focus yet, the first Tab goes to the root itself.
            QTest::keyClick(focused ? focused : &root, Qt::Key_Tab);
            QApplication::processEvents();
            const QImage after = root.grab().toImage();
            QWidget* now = QApplication::focusWidget();
            // A grab equal to the previous one means the press moved no visible focus ring; the
            // message names the widget that then has focus.
            EXPECT_NE(after, before) << "press " << press << " on "
                                     << (now ? now->metaObject()->className() : "nothing") << " "
                                     << (now ? now->objectName().toStdString() : std::string());
            before = after;
        }
    }
    theme::AppTheme::install(theme::AppTheme::darkTheme());
}
