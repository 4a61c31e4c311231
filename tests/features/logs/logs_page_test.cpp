#include "features/logs/presentation/logs_page.h"
#include "features/shared/transient_notice.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;

namespace {

QStringList texts(const QWidget& root, const char* objectName) {
    QStringList result;
    for (auto* label : root.findChildren<QLabel*>(QString::fromLatin1(objectName))) {
        result << label->text();
    }
    return result;
}

QStringList buttonLabels(const QWidget& root) {
    QStringList result;
    for (auto* button : root.findChildren<QPushButton*>()) {
        result << button->text();
    }
    return result;
}

} // namespace

TEST(LogsPage, ShowsTheThreeCardsWithTheirFixedTexts) {
    logs::LogsPage page;
    page.resize(900, 700);
    page.show();
    EXPECT_EQ(texts(page, "actionCardTitle"), (QStringList{"最新日志", "异常聚焦", "常用日志操作"}));
    EXPECT_EQ(buttonLabels(page), (QStringList{"查看最新日志", "打开日志目录", "只看错误", "复制关键信息", "打开日志目录",
                                               "导出最新日志"}));
    EXPECT_EQ(texts(page, "metaPillCaption"),
              (QStringList{"当前读取方式", "日志来源", "当前状态", "错误聚焦", "当前辅助能力", "使用方式"}));
    auto* preview = page.findChild<logs::LogPreviewBlock*>();
    ASSERT_TRUE(preview);
    const auto lines = preview->findChildren<QLabel*>(QStringLiteral("logPreviewLine"));
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]->text(), logs::LogPreviewBlock::sampleLines()[i]);
        EXPECT_EQ(QFontInfo(lines[i]->font()).fixedPitch(), true);
    }
    EXPECT_TRUE(texts(page, "issueHintText").value(0).contains(logs::IssueHintBlock::kText));
    // Only the first two cards have a block below.
    EXPECT_EQ(page.findChildren<logs::IssueHintBlock*>().size(), 1);
}

TEST(LogsPage, ButtonsAreEnabledAndDoNothing) {
    QWidget window;
    window.resize(1080, 700);
    auto* page = new logs::LogsPage(&window);
    page->resize(1080, 700);
    window.show();
    const auto buttons = page->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 6);
    for (QPushButton* button : buttons) {
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QApplication::processEvents();
    EXPECT_EQ(window.findChild<shared::TransientNotice*>(), nullptr);
    EXPECT_EQ(window.findChildren<QWidget*>().size(), page->findChildren<QWidget*>().size() + 1);
}

TEST(LogActionCard, ButtonsMoveBelowAndFactsStackUnder820Pixels) {
    for (const int width : {819, 820, 1200}) {
        logs::LogActionCard card({QStringLiteral("receipt_long"),
                                  QStringLiteral("最新日志"),
                                  QStringLiteral("说明"),
                                  {shared::CardFact{QStringLiteral("甲"), QStringLiteral("一")},
                                   shared::CardFact{QStringLiteral("乙"), QStringLiteral("二")}},
                                  QStringLiteral("查看最新日志"),
                                  QStringLiteral("打开日志目录")},
                                 new logs::LogPreviewBlock);
        card.resize(width, 400);
        card.show();
        QApplication::processEvents();
        const bool wide = width >= 820;
        EXPECT_EQ(card.isWide(), wide) << width;
        const QRect lead = card.lead()->geometry();
        const QRect primary = card.primaryButton()->geometry();
        if (wide) {
            EXPECT_GE(primary.left(), lead.right()) << width;
            EXPECT_LT(primary.top(), lead.bottom()) << width;
        } else {
            EXPECT_GT(primary.top(), lead.bottom()) << width;
            EXPECT_EQ(primary.left(), lead.left()) << width;
        }
        const auto pills = card.findChildren<shared::MetaPill*>();
        ASSERT_EQ(pills.size(), 2);
        EXPECT_EQ(pills[0]->y() == pills[1]->y(), wide) << width;
    }
}
