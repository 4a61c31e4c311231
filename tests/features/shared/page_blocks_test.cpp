/*
 * Exercises shared page building blocks on plain host widgets: PageContentLayout width limits and
 * centring, SectionCard title handling, ConfirmationDialog answers and geometry, and transient
 * notices. Most tests lay a widget out at a fixed size, process events so layouts settle, then
 * compare mapped geometry with exact pixel numbers. A notice that is replaced or dismissed goes
 * away by deferred deletion, so tests flush DeferredDelete events before counting notices.
 */
#include "features/shared/confirmation_dialog.h"
#include "features/shared/page_content_layout.h"
#include "features/shared/section_card.h"
#include "features/shared/transient_notice.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace zanthe::shared;

namespace {

// Puts a label inside a PageContentLayout that fills a margin-less host sized 1600 by 900, and
// returns the label so callers can measure where it lands; the host owns everything created here.
QWidget* laidOut(QWidget& host, PageContentWidth width, PageContentLayout::Scrolling scrolling) {
    auto* content = new QLabel(QStringLiteral("内容"));
    content->setObjectName(QStringLiteral("content"));
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageContentLayout(content, width, scrolling));
    host.resize(1600, 900);
    host.show();
    QApplication::processEvents();
    return content;
}

} // namespace

// Each width mode caps the frame, which is then centred: compact at 1040 starts at (1600 - 1040) /
// 2 = 280, while fluid takes all 1600 from 0. Scrolling mode leaves these numbers unchanged.
TEST(PageContentLayout, LimitsAndCentresTheContentAt1600Pixels) {
    struct Case {
        PageContentWidth width;
        PageContentLayout::Scrolling scrolling;
        int frameWidth;
    };
    const Case cases[] = {
        {PageContentWidth::compact, PageContentLayout::Scrolling::none, 1040},
        {PageContentWidth::compact, PageContentLayout::Scrolling::vertical, 1040},
        {PageContentWidth::wide, PageContentLayout::Scrolling::vertical, 1440},
        {PageContentWidth::fluid, PageContentLayout::Scrolling::none, 1600},
        {PageContentWidth::fluid, PageContentLayout::Scrolling::vertical, 1600},
    };
    for (const Case& c : cases) {
        QWidget host;
        QWidget* content = laidOut(host, c.width, c.scrolling);
        QWidget* frame = host.findChild<QWidget*>(QStringLiteral("pageContentFrame"));
        ASSERT_TRUE(frame);
        // The frame's rectangle in host coordinates, so its position counts any offset added by
        // enclosing widgets.
        const QRect inHost(frame->mapTo(&host, QPoint(0, 0)), frame->size());
        EXPECT_EQ(inHost.width(), c.frameWidth);
        EXPECT_EQ(inHost.left(), (1600 - c.frameWidth) / 2);
        EXPECT_EQ(inHost.top(), 0);
        // Padded 10 left and right, nothing above.
        const QPoint contentAt = content->mapTo(&host, QPoint(0, 0));
        EXPECT_EQ(contentAt.x(), inHost.left() + 10);
        EXPECT_EQ(contentAt.y(), 0);
        EXPECT_EQ(content->width(), c.frameWidth - 20);
    }
}

// 800 is below the compact cap of 1040, so the frame takes the whole width at x 0 rather than
// centring at (800 - 1040) / 2 = -120.
TEST(PageContentLayout, NarrowSurfaceGetsTheWholeWidth) {
    QWidget host;
    laidOut(host, PageContentWidth::compact, PageContentLayout::Scrolling::vertical);
    host.resize(800, 600);
    QApplication::processEvents();
    QWidget* frame = host.findChild<QWidget*>(QStringLiteral("pageContentFrame"));
    EXPECT_EQ(frame->mapTo(&host, QPoint(0, 0)).x(), 0);
    EXPECT_EQ(frame->width(), 800);
}

// Both an empty title and one of spaces only count as blank and hide the title label.
TEST(SectionCard, BlankTitleShowsOnlyTheBody) {
    for (const QString& title : {QString(), QStringLiteral("   ")}) {
        SectionCard card(title);
        auto* body = new QLabel(QStringLiteral("正文"));
        card.body()->addWidget(body);
        card.show();
        QApplication::processEvents();
        EXPECT_FALSE(card.titleLabel()->isVisible());
        EXPECT_EQ(body->y(), 20);  // right at the inner space, no gap
    }
    SectionCard titled(QStringLiteral("备份"));
    auto* body = new QLabel(QStringLiteral("正文"));
    titled.body()->addWidget(body);
    titled.show();
    QApplication::processEvents();
    EXPECT_TRUE(titled.titleLabel()->isVisible());
    // With a real title, the body starts below the title label's bottom edge.
    EXPECT_GT(body->y(), titled.titleLabel()->geometry().bottom());
}

// The outside click at (5, 5) falls inside the full-window overlay but away from the panel, and
// answers nullopt rather than false.
TEST(ConfirmationDialog, AnswersFollowTheUsersChoice) {
    struct Case {
        const char* name;
        std::function<void(ConfirmationDialog&)> act;
        std::optional<bool> answer;
    };
    auto click = [](const char* objectName) {
        return [objectName](ConfirmationDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(objectName)), Qt::LeftButton);
        };
    };
    const Case cases[] = {
        {"confirm", click("confirmationConfirm"), true},
        {"cancel", click("confirmationCancel"), false},
        {"close", click("confirmationClose"), false},
        {"escape", [](ConfirmationDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"outside", [](ConfirmationDialog& d) { QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(5, 5)); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(1080, 700);
        window.show();
        bool done = false;
        // Starts as false so the outside case passes only if ask actually wrote nullopt.
        std::optional<bool> answer = false;
        auto run = [](QWidget* parent, bool* finished, std::optional<bool>* result) -> QCoro::Task<> {
            *result = co_await ConfirmationDialog::ask(parent, QStringLiteral("确认退出Tidelark吗？"));
            *finished = true;
        };
        run(&window, &done, &answer);
        auto* dialog = window.findChild<ConfirmationDialog*>();
        ASSERT_TRUE(dialog) << c.name;
        EXPECT_TRUE(dialog->isVisible());
        // The dialog covers its whole parent as an overlay, with a panel 560 pixels wide inside
        // it.
        EXPECT_EQ(dialog->geometry(), window.rect());
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("confirmationMessage"))->text(),
                  QStringLiteral("确认退出Tidelark吗？"));
        EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("confirmationPanel"))->width(), 560);
        c.act(*dialog);
        QTRY_VERIFY(done);
        EXPECT_EQ(answer, c.answer) << c.name;
    }
}

// Destroying the parent while ask is pending must still resume the coroutine, with nullopt; answer
// starts as true so a missing write would show.
TEST(ConfirmationDialog, WindowGoingAwayAnswersNone) {
    auto window = std::make_unique<QWidget>();
    window->show();
    bool done = false;
    std::optional<bool> answer = true;
    auto run = [](QWidget* parent, bool* finished, std::optional<bool>* result) -> QCoro::Task<> {
        *result = co_await ConfirmationDialog::ask(parent, QStringLiteral("确认？"));
        *finished = true;
    };
    run(window.get(), &done, &answer);
    window.reset();
    QTRY_VERIFY(done);
    EXPECT_EQ(answer, std::nullopt);
}

// A null page shows nothing; a second notice on the same page replaces the first, and deleting the
// page takes its notice with it.
TEST(TransientNotice, ShownOnlyWhilePageIsAliveAndGoesWithIt) {
    QWidget window;
    window.resize(1080, 700);
    auto* page = new QWidget(&window);
    window.show();

    showTransientNotice(nullptr, QStringLiteral("不会显示"));
    EXPECT_EQ(window.findChild<TransientNotice*>(), nullptr);

    showTransientNotice(page, QStringLiteral("已提交启动"));
    showTransientNotice(page, QStringLiteral("已提交停止"));
    QApplication::processEvents();
    // The replaced notice is removed with deleteLater and would still be counted until deferred
    // deletes are processed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto notices = window.findChildren<TransientNotice*>();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front()->text(), QStringLiteral("已提交停止"));
    EXPECT_TRUE(notices.front()->isVisible());
    EXPECT_LE(notices.front()->geometry().bottom(), window.height());

    delete page;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<TransientNotice*>(), nullptr);
}

// Markup from outside is shown literally; 1000 characters are cut to 300, the last of them an
// ellipsis (U+2026).
TEST(TransientNotice, ShowsTextFromOutsideAsPlainTextAndCutsItShort) {
    QWidget window;
    window.resize(1080, 700);
    auto* page = new QWidget(&window);
    window.show();
    const QString markup = QStringLiteral("<b>HTTP 500</b>\n<a href=\"x\">");
    showTransientNotice(page, markup);
    auto* label = window.findChild<QLabel*>(QStringLiteral("transientNoticeText"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), markup);

    showTransientNotice(page, QString(1000, QLatin1Char('x')));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString shown = window.findChild<TransientNotice*>()->text();
    EXPECT_EQ(shown.size(), 300);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

// The page sits at x 208 and is 860 wide, so the notice centre should be at 208 + 430 = 638, give
// or take a pixel of rounding, and no wider than the page.
TEST(TransientNotice, StandsCentredOverThePageNotTheWindow) {
    QWidget window;
    window.resize(1080, 700);
    auto* page = new QWidget(&window);
    page->setGeometry(208, 64, 860, 624);  // beside a sidebar, as in the shell
    window.show();
    showTransientNotice(page, QStringLiteral("默认模型已保存。"));
    auto* notice = window.findChild<TransientNotice*>();
    ASSERT_TRUE(notice);
    EXPECT_NEAR(notice->geometry().center().x(), 208 + 860 / 2, 1);
    EXPECT_LE(notice->geometry().width(), 860);
}

// Content created by the layout's own constructor lands at 280 + 10 = 290 and is 1040 - 20 = 1020
// wide, the same as content handed in.
TEST(PageContentLayout, ContentBuiltInPlaceIsLaidOutLikeHandedContent) {
    QWidget host;
    auto* frame = new PageContentLayout(PageContentWidth::compact, PageContentLayout::Scrolling::vertical, &host);
    auto* cards = new QVBoxLayout(frame->content());
    cards->addWidget(new QLabel(QStringLiteral("卡片"), frame->content()));
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    host.resize(1600, 900);
    host.show();
    QApplication::processEvents();
    const QPoint at = frame->content()->mapTo(&host, QPoint(0, 0));
    EXPECT_EQ(at, QPoint(280 + 10, 0));
    EXPECT_EQ(frame->content()->width(), 1020);
}

// The button at (440, 630), 200 by 44, stands where a bottom-centred notice would go, so the
// notice must move off it while staying below the window top.
TEST(TransientNotice, NeverCoversAButtonAtTheBottomAndCarriesAnAction) {
    QWidget window;
    window.resize(1080, 700);
    auto* page = new QWidget(&window);
    page->resize(window.size());
    // The page's main button where a notice would stand.
    auto* pressed = new QPushButton(QStringLiteral("启动"), page);
    pressed->setGeometry(440, 630, 200, 44);
    window.show();

    int runs = 0;
    showTransientNotice(page, QStringLiteral("启动失败：端口被占用"), NoticeAction{QStringLiteral("查看日志"), [&] { ++runs; }});
    auto* notice = window.findChild<TransientNotice*>();
    ASSERT_TRUE(notice);
    const QRect button(pressed->mapTo(&window, QPoint(0, 0)), pressed->size());
    EXPECT_FALSE(notice->geometry().intersects(button));
    EXPECT_GE(notice->geometry().top(), 0);
    ASSERT_TRUE(notice->actionButton());
    // Clicking the action runs its callback once and dismisses the notice, which is gone once
    // deferred deletes run.
    QTest::mouseClick(notice->actionButton(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<TransientNotice*>(), nullptr);

    // With nothing below, it stands at the bottom as usual.
    pressed->move(440, 100);
    showTransientNotice(page, QStringLiteral("已保存"));
    notice = window.findChild<TransientNotice*>();
    ASSERT_TRUE(notice);
    // With the button moved up to y 100, the notice returns to the lower half, below 700 / 2 =
    // 350.
    EXPECT_GT(notice->geometry().top(), window.height() / 2);
}
