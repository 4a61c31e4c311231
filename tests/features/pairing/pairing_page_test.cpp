/*
 * Drives the pairing page through a PageHarness: each test writes a pending-request queue file
 * into the harness installation, builds the page on the harness container, then waits on label
 * texts found by object name. The first load reads whatever queue is on disk when show() runs, and
 * a later write is read after the query button is pressed, as the first test does. Checks cover a
 * missing and an empty queue, default selection, approval and the reload after it, a failed
 * rejection, and how a long metadata value wraps and copies.
 */
#include "features/pairing/presentation/pairing_management_panel.h"
#include "features/pairing/presentation/pairing_page.h"

#include "app/router/app_router.h"
#include "support/ui/page_harness.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;
using namespace zanthe::testing;

namespace {

// Relative path inside the harness installation; writing this file is how each test sets the queue
// the page reads.
const QString kQueue = QStringLiteral("config/state/credentials/telegram-pairing.json");

class PairingPageTest : public ::testing::Test {
protected:
    PageHarness harness;
    std::unique_ptr<pairing::PairingPage> page;

    // Wraps the given array under a "requests" key and writes it as JSON text, so an empty array
    // is a present but empty queue rather than a missing file.
    void writeQueue(const json::Json& requests) const {
        harness.installation.write(kQueue, QByteArray::fromStdString(json::Json({{"requests", requests}}).dump()));
    }
    // createdAt is the current UTC time with milliseconds, and meta holds a username containing
    // markup characters so tests can check it is shown literally.
    static json::Json request(const char* code, const char* id) {
        return {{"code", code}, {"id", id}, {"createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
                {"meta", {{"username", "<i>ann</i>"}}}};
    }
    // The page is built only here, so the queue written before show() is what its first load sees;
    // the 1000 by 900 size is the room the wrapping test measures against.
    void show() {
        page = std::make_unique<pairing::PairingPage>(harness.container);
        page->resize(1000, 900);
        page->show();
    }
    QString text(const char* name) const { return page->findChild<QLabel*>(name)->text(); }
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(name); }
    // Tests index the result as queue positions, relying on findChildren yielding tiles in that
    // order.
    QList<QWidget*> tiles() const {
        QList<QWidget*> result;
        for (auto* tile : page->findChildren<QWidget*>("pairingRequestTile")) {
            result << tile;
        }
        return result;
    }
    // Matches only when the status text reports exactly count loaded requests, so waiting on it
    // waits for a load to finish.
    bool loadedCount(int count) const {
        return text("pairingStatusText") == QStringLiteral("已加载待审请求：%1").arg(count);
    }
};

// With no queue file the first load still finishes with a count of zero and a read-failure
// message; querying stays possible and approving does not, since nothing is selected.
TEST_F(PairingPageTest, EmptyQueueAndMissingQueue) {
    show();
    ASSERT_TRUE(waitFor([&] { return loadedCount(0); }));
    EXPECT_EQ(text("pairingQueueMessage"),
              "读取待审请求失败：未找到 Telegram 配对存储文件，先让用户私聊机器人后再查询。");
    EXPECT_TRUE(button("pairingQuery")->isEnabled());
    EXPECT_FALSE(button("pairingApprove")->isEnabled());
    EXPECT_NE(button("pairingExtraAction"), nullptr);

    writeQueue(json::Json::array());
    button("pairingQuery")->click();
    ASSERT_TRUE(waitFor([&] { return text("pairingQueueMessage").startsWith("还没有新的待审配对"); }));
    EXPECT_TRUE(page->findChild<QWidget*>("pairingDetailEmpty")->isVisible());
    EXPECT_FALSE(button("pairingReject")->isEnabled());
}

TEST_F(PairingPageTest, SelectApproveAndTheFirstRemainingIsSelected) {
    writeQueue({request("AAA", "1"), request("BBB", ""), request("CCC", "3")});
    show();
    // The first request is selected by default, and its meta is shown as compact JSON with the
    // markup left as text because the label uses plain text format.
    ASSERT_TRUE(waitFor([&] { return loadedCount(3); }));
    EXPECT_EQ(text("pairingDetailCode"), "AAA");
    EXPECT_EQ(text("pairingDetailMeta"), R"({"username":"<i>ann</i>"})");
    EXPECT_EQ(page->findChild<QLabel*>("pairingDetailMeta")->textFormat(), Qt::PlainText);

    QWidget* second = tiles().at(1);
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return text("pairingDetailCode") == "BBB"; }));
    // The second request was written with an empty id, which the detail shows as a placeholder
    // rather than blank.
    EXPECT_EQ(text("pairingDetailId"), "未提供");

    QTest::mouseClick(tiles().at(2), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return text("pairingDetailCode") == "CCC"; }));
    // Approving the last request reloads to two, selects the first remaining one, and leaves an
    // allow-from file beside the queue.
    button("pairingApprove")->click();
    ASSERT_TRUE(waitFor([&] { return noticeText(page.get()) == "已批准当前配对。"; }));
    ASSERT_TRUE(waitFor([&] { return loadedCount(2); }));
    EXPECT_EQ(text("pairingDetailCode"), "AAA");
    EXPECT_TRUE(harness.installation.exists("config/state/credentials/telegram-default-allowFrom.json"));

    // A failed rejection says why and reads nothing again.
    harness.installation.write(kQueue, "{}");
    button("pairingReject")->click();
    ASSERT_TRUE(waitFor([&] { return noticeText(page.get()) == "拒绝配对失败：没有找到对应的待审核配对请求。"; }));
    // Still two: the tiles from the last successful load stay in place.
    EXPECT_TRUE(loadedCount(2));
}

TEST_F(PairingPageTest, ALongUserNameWrapsInsideThePage) {
    // Two hundred characters with no spaces, so any wrapping must come from break points the page
    // inserts.
    const std::string name(200, 'w');
    json::Json longName = request("LONG", "7");
    longName["meta"] = {{"username", name}, {"firstName", "Ann"}};
    writeQueue(json::Json::array({longName}));
    show();
    ASSERT_TRUE(waitFor([&] { return loadedCount(1); }));
    auto* meta = page->findChild<QLabel*>("pairingDetailMeta");
    // The whole text is shown, wrapped over several lines, and nothing grows wider
    // than the page: not the label, not the page's own minimum, not the buttons.
    QString shown = meta->text();
    // Removes the zero-width spaces (U+200B) used as break points, so what remains must equal the
    // metadata JSON exactly.
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown, QString::fromStdString(longName["meta"].dump()));
    // More than three line heights tall means the text is spread over several lines.
    ASSERT_TRUE(waitFor([&] { return meta->height() > 3 * meta->fontMetrics().height(); }));
    EXPECT_LE(page->minimumSizeHint().width(), page->width());
    for (QWidget* widget : {static_cast<QWidget*>(meta), static_cast<QWidget*>(button("pairingApprove")),
                            static_cast<QWidget*>(button("pairingReject"))}) {
        // Maps each widget's top-left corner into page coordinates so its whole rectangle can be
        // checked against the page.
        const QRect onPage(widget->mapTo(page.get(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(page->rect().contains(onPage)) << widget->objectName().toStdString();
    }
    // What is copied is the metadata itself, without the break points.
    meta->setSelection(0, static_cast<int>(meta->text().size()));
    QTest::keyClick(meta, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text() == QString::fromStdString(longName["meta"].dump()); }));
}

} // namespace
