/*
 * Checks keyboard handling of ConfirmationDialog opened over a plain window holding a counting
 * button and a line edit. Each test starts ask() inside a QCoro coroutine, waits until focus
 * reaches the cancel button, sends keys to whichever widget has focus, then waits for the
 * coroutine to record its answer. Checks cover which key gives which answer, Tab wrapping among
 * the dialog's three buttons, keys aimed at widgets behind being dropped, and focus going back to
 * the earlier widget.
 */
#include "features/shared/confirmation_dialog.h"
#include "features/shared/focus_trap.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zanthe::shared;

namespace {

// A window with controls behind the dialog: a button that counts its presses and
// a field.
struct Window {
    QWidget widget;
    QPushButton* behind;
    QLineEdit* field;
    // Any value above zero means a key or click got past the dialog to the window behind it.
    int behindPresses = 0;

    Window() {
        auto* column = new QVBoxLayout(&widget);
        behind = new QPushButton(QStringLiteral("切换页面"));
        field = new QLineEdit;
        column->addWidget(behind);
        column->addWidget(field);
        QObject::connect(behind, &QPushButton::clicked, [this] { ++behindPresses; });
        widget.resize(1080, 700);
        widget.show();
        // The window must be active before key events reach focus; focusing behind then marks
        // where focus should return after the dialog.
        widget.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&widget));
        behind->setFocus();
    }
};

// Sends the key to the current focus widget, as a real keyboard would; a failed ASSERT here leaves
// only this helper, though the test is still marked failed.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    QTest::keyClick(target, key, modifiers);
}

// Empty when nothing has focus, so waits that compare names keep polling.
QString focusedName() {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

} // namespace

// Cancel has focus first, so Return answers false; one Tab moves to confirm, where Return or Space
// answer true; Esc answers false.
TEST(ConfirmationDialogKeyboard, TakesTheKeyboardAndAnswersFromIt) {
    struct Case {
        const char* name;
        std::function<void()> keys;
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {"Return on 取消", [] { press(Qt::Key_Return); }, false},
        {"Tab then Return on 确认", [] { press(Qt::Key_Tab); press(Qt::Key_Return); }, true},
        {"Tab then Space on 确认", [] { press(Qt::Key_Tab); press(Qt::Key_Space); }, true},
        {"Esc", [] { press(Qt::Key_Escape); }, false},
    };
    for (const Case& c : cases) {
        Window window;
        bool done = false;
        std::optional<bool> answer;
        // The coroutine runs until ask suspends, so run returns with the dialog open and later
        // writes its answer through the pointers; the test waits for done before those locals go
        // away.
        auto run = [](QWidget* parent, bool* finished, std::optional<bool>* result) -> QCoro::Task<> {
            *result = co_await ConfirmationDialog::ask(parent, QStringLiteral("确认退出吗？"));
            *finished = true;
        };
        run(window.behind, &done, &answer);
        ASSERT_TRUE(QTest::qWaitFor([] { return focusedName() == QStringLiteral("confirmationCancel"); }, 2000))
            << c.name << " focus: " << focusedName().toStdString();
        c.keys();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000)) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(window.behindPresses, 0) << c.name;
        // Focus goes back to where it was.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.behind; }, 2000)) << c.name;
    }
}

TEST(ConfirmationDialogKeyboard, TabCyclesInsideAndNothingBehindIsReached) {
    Window window;
    bool done = false;
    std::optional<bool> answer;
    auto run = [](QWidget* parent, bool* finished, std::optional<bool>* result) -> QCoro::Task<> {
        *result = co_await ConfirmationDialog::ask(parent, QStringLiteral("确认退出吗？"));
        *finished = true;
    };
    run(window.behind, &done, &answer);
    ASSERT_TRUE(QTest::qWaitFor([] { return focusedName() == QStringLiteral("confirmationCancel"); }, 2000));
    QStringList visited;
    // Six Tabs go twice round confirm, close and cancel, showing focus wraps and never leaves the
    // dialog.
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Tab);
        visited << focusedName();
    }
    EXPECT_EQ(visited, (QStringList{"confirmationConfirm", "confirmationClose", "confirmationCancel",
                                    "confirmationConfirm", "confirmationClose", "confirmationCancel"}));
    // Backtab from cancel steps back to close.
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), QStringLiteral("confirmationClose"));
    // Keys sent straight at widgets behind are dropped; focus pulled behind comes back.
    QTest::keyClick(window.behind, Qt::Key_Space);
    QTest::keyClicks(window.field, QStringLiteral("abc"));
    EXPECT_EQ(window.behindPresses, 0);
    EXPECT_EQ(window.field->text(), QString());
    window.field->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([] { return focusedName().startsWith(QStringLiteral("confirmation")); }, 2000));
    // Nothing sent so far has answered the dialog.
    EXPECT_FALSE(done);
    press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_EQ(answer, false);
}
