/*
 * Checks the settings page's fixed content: three action cards with titles in a set order, the
 * pill values of the second card, and the labels and variants of the third card's buttons. A
 * second test shows that a narrow window stacks each card and that pressing every button raises no
 * transient notice.
 */
#include "features/settings/presentation/settings_page.h"
#include "features/shared/transient_notice.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;

// Card titles are read in findChildren order, which the expected list treats as display order.
TEST(SettingsPage, ShowsTheThreeGroupsInOrder) {
    settings::SettingsPage page;
    page.resize(1000, 700);
    page.show();
    const auto cards = page.findChildren<shared::ActionCard*>();
    ASSERT_EQ(cards.size(), 3);
    QStringList titles;
    for (auto* card : cards) {
        titles << card->findChild<QLabel*>(QStringLiteral("actionCardTitle"))->text();
    }
    EXPECT_EQ(titles, (QStringList{"界面与语言", "路径与存储", "桌面行为"}));
    // The second card carries exactly two metaPillValue labels: the root choice and the list of
    // directories.
    const auto* second = cards[1];
    QStringList values;
    for (auto* value : second->findChildren<QLabel*>(QStringLiteral("metaPillValue"))) {
        values << value->text();
    }
    EXPECT_EQ(values, (QStringList{"以新项目根目录为主", "config / config/state / config/state/workspace / logs / openclaw"}));
    EXPECT_EQ(cards[2]->primaryButton()->text(), QStringLiteral("查看桌面行为"));
    EXPECT_EQ(cards[2]->primaryButton()->property("variant").toString(), QStringLiteral("filled"));
    EXPECT_EQ(cards[2]->secondaryButton()->text(), QStringLiteral("调整默认体验"));
    EXPECT_EQ(cards[2]->secondaryButton()->property("variant").toString(), QStringLiteral("outlined"));
}

// At 760 pixels no card is wide, each lead stacks its facts, and the primary button sits below the
// lead instead of beside it.
TEST(SettingsPage, NarrowWindowStacksEveryCardAndButtonsDoNothing) {
    QWidget window;
    auto* page = new settings::SettingsPage(&window);
    window.resize(760, 700);
    page->resize(760, 700);
    window.show();
    // Lets the layout settle at the new size before any geometry is read.
    QApplication::processEvents();
    for (auto* card : page->findChildren<shared::ActionCard*>()) {
        EXPECT_FALSE(card->isWide());
        EXPECT_TRUE(card->lead()->factsStacked());
        EXPECT_GT(card->primaryButton()->y(), card->lead()->geometry().bottom());
    }
    for (auto* button : page->findChildren<QPushButton*>()) {
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Processes events after the clicks so a notice posted by any of them would exist before
    // checking that none does.
    QApplication::processEvents();
    EXPECT_EQ(window.findChild<shared::TransientNotice*>(), nullptr);
}
