/*
 * Tests the window chrome of the full app root with a FakeWindowManager that records each call by
 * name: closing through a confirmation dialog, the maximise button's tooltip following the window
 * state, which area starts a drag, and the brand link opening the site through an opener named by
 * an environment variable. Window overrides the window manager before building the app, shows it
 * at 1080 by 700 and lets layout settle; find looks a child up by object name under the root.
 */
#include "ui/zanthe_app.h"
#include "features/shared/confirmation_dialog.h"
#include "features/shell/content_surface.h"
#include "features/shell/window_title_bar.h"
#include "support/ui/fake_window_manager.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;
using zanthe::testing::FakeWindowManager;

namespace {

struct Window {
    state::Container container;
    // Kept as a shared pointer so tests can read its calls after the container has been handed it.
    std::shared_ptr<FakeWindowManager> manager = std::make_shared<FakeWindowManager>();
    std::unique_ptr<ui::ZantheApp> root;

    Window() {
        // The override has to come before the app is built, or the app would read the real window
        // manager.
        container.overrideProvider<app::WindowManager>(app::windowManagerProvider, manager);
        root = std::make_unique<ui::ZantheApp>(container);
        root->resize(1080, 700);
        root->show();
        QApplication::processEvents();
    }
    template <typename T = QWidget>
    T* find(const char* name) {
        return root->findChild<T*>(QString::fromLatin1(name));
    }
};

} // namespace

// Only confirm leads to a close call; cancel, the dialog's close button and a click outside the
// panel leave the window open.
TEST(CloseConfirmation, OnlyConfirmClosesTheWindow) {
    struct Case {
        const char* answer;
        std::function<void(shared::ConfirmationDialog&)> act;
        bool closes;
    };
    auto press = [](const char* name) {
        return [name](shared::ConfirmationDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        };
    };
    const Case cases[] = {
        {"确认", press("confirmationConfirm"), true},
        {"取消", press("confirmationCancel"), false},
        {"close button", press("confirmationClose"), false},
        {"outside", [](shared::ConfirmationDialog& d) { QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(4, 4)); },
         false},
    };
    for (const Case& c : cases) {
        Window window;
        QTest::mouseClick(window.find<QAbstractButton>("windowClose"), Qt::LeftButton);
        auto* dialog = window.root->findChild<shared::ConfirmationDialog*>();
        ASSERT_TRUE(dialog) << c.answer;
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("confirmationMessage"))->text(),
                  QStringLiteral("确认退出Tidelark吗？"));
        EXPECT_FALSE(window.manager->calls.contains("close"));
        // Becomes null if the dialog is deleted, so the wait below accepts either deletion or
        // hiding.
        QPointer<shared::ConfirmationDialog> open(dialog);
        c.act(*dialog);
        // The answer is given once the dialog is gone; a close follows it at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); })) << c.answer;
        // A zero timeout checks the calls once without waiting for a close that should not come;
        // confirm gets up to five seconds.
        EXPECT_EQ(QTest::qWaitFor([&] { return window.manager->calls.contains("close"); }, c.closes ? 5000 : 0),
                  c.closes)
            << c.answer;
    }
}

// The tooltip flips after each maximise or unmaximise, and a double click on the drag band toggles
// the same state, so the button follows the state and not only its own clicks.
TEST(WindowTitleBar, MiddleButtonFollowsTheMaximisedState) {
    Window window;
    auto* middle = window.find<shell::WindowActionButton>("windowMaximize");
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->toolTip(), QStringLiteral("最大化"));
    QTest::mouseClick(middle, Qt::LeftButton);
    EXPECT_EQ(window.manager->calls.last(), QStringLiteral("maximize"));
    EXPECT_EQ(middle->toolTip(), QStringLiteral("还原"));
    QTest::mouseClick(middle, Qt::LeftButton);
    EXPECT_EQ(window.manager->calls.last(), QStringLiteral("unmaximize"));
    EXPECT_EQ(middle->toolTip(), QStringLiteral("最大化"));

    // Maximised by other means: a double click on the drag band.
    auto* band = window.find("windowDragBand");
    QTest::mouseDClick(band, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_EQ(window.manager->calls.last(), QStringLiteral("maximize"));
    EXPECT_EQ(middle->toolTip(), QStringLiteral("还原"));
    QTest::mouseDClick(band, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_EQ(window.manager->calls.last(), QStringLiteral("unmaximize"));

    QTest::mouseClick(window.find<QAbstractButton>("windowMinimize"), Qt::LeftButton);
    EXPECT_EQ(window.manager->calls.last(), QStringLiteral("minimize"));
}

TEST(WindowDragBand, OnlyTheEmptyTopBandMovesTheWindow) {
    Window window;
    auto* surface = window.find("contentSurface");
    auto* band = window.find("windowDragBand");
    // The band starts at the top-left corner, is 52 tall and stops 168 pixels short of the
    // surface's right edge.
    EXPECT_EQ(band->geometry(), QRect(0, 0, surface->width() - 168, 52));
    // The window buttons lie outside the band.
    auto* buttons = window.find("windowTitleBar");
    EXPECT_FALSE(band->geometry().intersects(buttons->geometry()));

    // A press and release inside the band gives exactly one startDragging call.
    QTest::mousePress(band, Qt::LeftButton, {}, QPoint(40, 26));
    QTest::mouseRelease(band, Qt::LeftButton, {}, QPoint(40, 26));
    EXPECT_EQ(window.manager->calls.count("startDragging"), 1);

    // Pressing in the sidebar or on a window button does not drag.
    QTest::mousePress(window.find("shellSidebar"), Qt::LeftButton, {}, QPoint(100, 600));
    QTest::mouseRelease(window.find("shellSidebar"), Qt::LeftButton, {}, QPoint(100, 600));
    QTest::mouseClick(window.find<QAbstractButton>("windowMinimize"), Qt::LeftButton);
    EXPECT_EQ(window.manager->calls.count("startDragging"), 1);
}

// Writes a shell script that appends its arguments to a record file and points ZANTHE_URL_OPENER
// at it, so the link click can be observed from the file.
TEST(BrandPanel, LinkShowsTheWebsiteHostAndOpensTheWebsite) {
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("opened.txt"));
    const QString opener = dir.filePath(QStringLiteral("opener"));
    QFile script(opener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(record).toUtf8());
    script.close();
    // Owner execute permission is needed for the script to be run as the opener.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("ZANTHE_URL_OPENER", opener.toLocal8Bit());

    Window window;
    auto* link = window.find<QLabel>("brandWebsiteLink");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), QStringLiteral("zanthe.app"));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(link, Qt::LeftButton);
    auto opened = [&record] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The label shows only the host, but the opener receives the full https address.
    QTRY_COMPARE(opened(), QByteArray("https://zanthe.app\n"));
    // Unset so the opener does not carry into later tests in the same process.
    qunsetenv("ZANTHE_URL_OPENER");
}
