/*
 * Tests for the logs page, run against a PageHarness installation whose log file the tests append
 * to directly. Each test writes log bytes first, then builds the page inside a plain window, and
 * reads the result back through object-name lookups: preview lines, the issue hint and the meta
 * pill values. Reading, following, error counting, copying and exporting all finish through the
 * event loop, so every check on them polls with waitFor. The final test builds a LogActionCard on
 * its own to check its width breakpoint.
 */
#include "features/logs/presentation/logs_page.h"
#include "support/qt_printers.h"
#include "support/ui/page_harness.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;
using namespace zanthe::testing;

namespace {

// Collects the text of every QLabel with this object name, in findChildren order. The tests
// compare whole ordered lists, so they depend on the order in which the page creates its labels.
QStringList texts(const QWidget& root, const char* objectName) {
    QStringList result;
    for (auto* label : root.findChildren<QLabel*>(QString::fromLatin1(objectName))) {
        result << label->text();
    }
    return result;
}

// The harness supplies the container and the installation. The page is a child of window, so it is
// deleted with it. page stays null until show() or a test constructs it.
class LogsPageTest : public ::testing::Test {
protected:
    PageHarness harness;
    QWidget window;
    logs::LogsPage* page = nullptr;

    // Creates the logs folder first because a fresh installation may not have one. Append mode
    // lets a later call add to the file the page is already following.
    void appendLog(const QByteArray& bytes) const {
        QFile file(harness.installation.path(QStringLiteral("logs/openclaw.log")));
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }
    // Call this only after the initial appendLog, because tests read the preview as soon as the
    // window is shown.
    void show(int width = 1080) {
        window.resize(width, 900);
        page = new logs::LogsPage(harness.container, &window);
        page->resize(width, 900);
        window.show();
    }
    // card indexes the LogActionCards in findChildren order: 0 is the latest-log card, 1 the
    // error-focus card and 2 the common-actions card, matching the title order checked in the
    // first test. which is "actionCardPrimary" or "actionCardSecondary".
    QPushButton* button(int card, const char* which) const {
        return page->findChildren<logs::LogActionCard*>().at(card)->findChild<QPushButton*>(QString::fromLatin1(which));
    }
    QStringList preview() const { return page->findChild<logs::LogPreviewBlock*>()->lines(); }
    QString hint() const { return page->findChild<logs::IssueHintBlock*>()->text(); }
    // Pill values follow the caption order. Index 0 is the read method (file and size), 1 the
    // source with its update time, and 2 the current status.
    QStringList pills() const { return texts(*page, "metaPillValue"); }
};

QByteArray numbered(int from, int to) {
    QByteArray bytes;
    for (int i = from; i <= to; ++i) {
        bytes += "\x1B[36mline " + QByteArray::number(i) + "\x1B[39m\n";
    }
    return bytes;
}

} // namespace

// The two "打开日志目录" labels come from card 0 (secondary) and card 2 (primary). Later tests rely on
// this when they index buttons.
TEST_F(LogsPageTest, KeepsTheThreeCardsAndTheirLabels) {
    show();
    EXPECT_EQ(texts(*page, "actionCardTitle"), (QStringList{"最新日志", "异常聚焦", "常用日志操作"}));
    QStringList labels;
    for (auto* b : page->findChildren<QPushButton*>()) {
        labels << b->text();
    }
    EXPECT_EQ(labels, (QStringList{"查看最新日志", "打开日志目录", "只看错误", "复制关键信息", "打开日志目录", "导出最新日志"}));
    EXPECT_EQ(texts(*page, "metaPillCaption"),
              (QStringList{"当前读取方式", "日志来源", "当前状态", "错误聚焦", "当前辅助能力", "使用方式"}));
    // Without a log the page says so instead of showing samples.
    ASSERT_TRUE(waitFor([&] { return pills().value(2) == QStringLiteral("还没有日志"); }));
    // Without a log file, the hint and the preview placeholder both fall back to the blocks' own
    // constants.
    EXPECT_EQ(hint(), logs::IssueHintBlock::kNoLogText);
    EXPECT_EQ(page->findChild<QPlainTextEdit*>()->placeholderText(), logs::LogPreviewBlock::kEmptyText);
    EXPECT_FALSE(pills().join(QString()).contains(QStringLiteral("后续")));
}

// The page is built and events are processed while the window is still hidden. The preview must
// stay empty and show the reading placeholder until the window is shown.
TEST_F(LogsPageTest, ReadsTheLogOnlyOnceItsFrameIsPainted) {
    appendLog(numbered(1, 3));
    page = new logs::LogsPage(harness.container, &window);
    page->resize(1080, 900);
    QCoreApplication::processEvents();
    EXPECT_TRUE(preview().isEmpty());
    EXPECT_EQ(page->findChild<QPlainTextEdit*>()->placeholderText(), logs::LogPreviewBlock::kReadingText);
    window.show();
    ASSERT_TRUE(waitFor([&] { return preview() == QStringList({"line 1", "line 2", "line 3"}); }));
}

TEST_F(LogsPageTest, ShowsTheLastLinesAndFollowsTheLog) {
    appendLog(numbered(1, 500));
    show();
    ASSERT_TRUE(waitFor([&] { return preview().size() == 200; }));
    EXPECT_EQ(preview().front(), QStringLiteral("line 301"));
    EXPECT_EQ(preview().back(), QStringLiteral("line 500"));
    auto* text = page->findChild<QPlainTextEdit*>();
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(QFontInfo(text->font()).fixedPitch());

    appendLog("new line\n");
    ASSERT_TRUE(waitFor([&] { return preview().back() == QStringLiteral("new line"); }, 500 + 200));
    // Following a growing file keeps the window at 200 lines, so the oldest line drops off as the
    // new one arrives.
    EXPECT_EQ(preview().size(), 200);

    // Truncated and written anew: the view starts over.
    QFile::resize(harness.installation.path(QStringLiteral("logs/openclaw.log")), 0);
    // After the file shrinks to zero and gets one new line, the preview must hold only that line
    // and none of the 200 earlier ones.
    appendLog("after truncation\n");
    ASSERT_TRUE(waitFor([&] { return preview() == QStringList{"after truncation"}; }));
    // The facts follow: size, and no error in this run.
    ASSERT_TRUE(waitFor([&] { return pills().value(2) == QStringLiteral("本次运行没有错误"); }));
    EXPECT_TRUE(pills().value(0).startsWith(QStringLiteral("logs/openclaw.log · ")));
    EXPECT_TRUE(pills().value(1).contains(QStringLiteral("更新于")));
}

// The log has two start markers. The expected count of 2 leaves out the red line before the second
// marker and counts only lines after it. The hint shows the latest error together with its
// indented stack line.
TEST_F(LogsPageTest, ErrorViewAndHintShowTheErrorsOfTheRun) {
    appendLog("12:00:00 [gateway] starting...\n"
              "\x1B[31mold failure\x1B[39m\n"
              "12:01:00 [gateway] starting...\n"
              "ok\n"
              "\x1B[31mmodel call failed: 401\x1B[39m\n"
              "TypeError: boom\n"
              "    at f (a.js:1:1)\n"
              "fine again\n");
    show();
    ASSERT_TRUE(waitFor([&] { return pills().value(2) == QStringLiteral("本次运行有 2 行错误"); }));
    EXPECT_EQ(hint(), QStringLiteral("最新错误：\nTypeError: boom\n    at f (a.js:1:1)"));

    // Card 1's primary button turns on the error-only view. That view lists matches from the whole
    // file, so it includes the earlier run's failure and the stack line, four lines in all.
    button(1, "actionCardPrimary")->click();
    ASSERT_TRUE(waitFor([&] { return page->showsErrorsOnly() && preview().size() == 4; }));
    EXPECT_EQ(preview(), (QStringList{"old failure", "model call failed: 401", "TypeError: boom", "    at f (a.js:1:1)"}));
    // Lines appended while the filter is on are filtered too: "calm" never shows, and the new
    // error line does.
    appendLog("calm\nError: Gateway failed to start: port 18789 in use\n");
    ASSERT_TRUE(waitFor([&] { return preview().back() == QStringLiteral("Error: Gateway failed to start: port 18789 in use"); }));
    EXPECT_FALSE(preview().contains(QStringLiteral("calm")));

    // Card 0's primary button returns to the full view, which does include "calm".
    button(0, "actionCardPrimary")->click();
    ASSERT_TRUE(waitFor([&] { return preview().contains(QStringLiteral("calm")); }));
}

// The configured api_key appears verbatim in the log, and a token=value pair follows it. Both the
// copied report and the exported file must show "****" in their place.
TEST_F(LogsPageTest, CopiesAReportAndExportsTheLogWithSecretsMasked) {
    harness.writeConfig(QStringLiteral("model.json"),
                        R"({"models": [{"provider": "openai", "model": "gpt", "api_key": "my-private-key"}]})");
    appendLog("\x1B[31mrequest with my-private-key failed\x1B[39m\n"
              "token=abcdefgh12345678 sent\n");
    show();
    ASSERT_TRUE(waitFor([&] { return !preview().isEmpty(); }));

    QApplication::clipboard()->clear();
    // Card 1's secondary button copies the report. The clipboard is cleared first so that the wait
    // can detect the new text.
    button(1, "actionCardSecondary")->click();
    ASSERT_TRUE(waitFor([&] { return !QApplication::clipboard()->text().isEmpty(); }));
    const QString report = QApplication::clipboard()->text();
    EXPECT_TRUE(report.contains(QStringLiteral("Zanthe 版本："))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("request with **** failed"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("my-private-key")));
    EXPECT_EQ(noticeText(&window), QStringLiteral("关键信息已复制，可以直接粘贴给帮你排查的人"));

    const QString destination = harness.installation.path(QStringLiteral("exported.log"));
    // The chooser replaces the save dialog. It receives the suggested file name and returns the
    // destination path.
    page->setSaveLocationChooser([&](QWidget*, const QString& suggested) {
        EXPECT_TRUE(suggested.startsWith(QStringLiteral("openclaw-")));
        return destination;
    });
    button(2, "actionCardSecondary")->click();
    ASSERT_TRUE(waitFor([&] { return noticeText(&window).startsWith(QStringLiteral("日志已导出到")); }));
    const QByteArray exported = harness.installation.read(QStringLiteral("exported.log"));
    // The exported bytes carry no ANSI codes and have both secrets masked.
    EXPECT_EQ(exported, QByteArray("request with **** failed\ntoken=**** sent\n"));

    // Cancelling the file choice does nothing.
    page->setSaveLocationChooser([](QWidget*, const QString&) { return QString(); });
    // A chooser that returns an empty path stands for a cancelled dialog. The test only checks
    // that the click and the events that follow complete.
    button(2, "actionCardSecondary")->click();
    QApplication::processEvents();
}

// The opener script appends each of its arguments as a line to url-opener.sh.calls, and
// ZANTHE_URL_OPENER points the app at it. The two folder buttons should each send the logs path
// once.
TEST_F(LogsPageTest, BothFolderButtonsOpenTheLogFolder) {
    const QString opener =
        harness.installation.write("url-opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.calls\"\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("ZANTHE_URL_OPENER", opener.toUtf8());
    show();
    button(0, "actionCardSecondary")->click();
    button(2, "actionCardPrimary")->click();
    const QByteArray logs = harness.installation.path(QStringLiteral("logs")).toUtf8();
    const bool opened =
        waitFor([&] { return harness.installation.read("url-opener.sh.calls") == logs + '\n' + logs + '\n'; });
    // The variable is unset before the expectation, so a failure here does not leave the opener
    // set for later tests.
    qunsetenv("ZANTHE_URL_OPENER");
    EXPECT_TRUE(opened) << harness.installation.read("url-opener.sh.calls").toStdString();
    // No log was written in this test, yet the folder must exist after the clicks.
    EXPECT_TRUE(QFileInfo(QString::fromUtf8(logs)).isDir());
}

TEST(LogActionCard, ButtonsMoveBelowAndFactsStackUnder820Pixels) {
    // The widths 819, 820 and 1200 straddle the 820-pixel breakpoint: only 819 is narrow.
    for (const int width : {819, 820, 1200}) {
        logs::LogActionCard card({QStringLiteral("receipt_long"),
                                  QStringLiteral("最新日志"),
                                  QStringLiteral("说明"),
                                  {shared::CardFact{QStringLiteral("甲"), QStringLiteral("一")},
                                   shared::CardFact{QStringLiteral("乙"), QStringLiteral("二")}},
                                  QStringLiteral("查看最新日志"),
                                  QStringLiteral("打开日志目录")},
                                 new logs::LogPreviewBlock);
        card.resize(width, 600);
        card.show();
        QApplication::processEvents();
        const bool wide = width >= 820;
        EXPECT_EQ(card.isWide(), wide) << width;
        const QRect lead = card.lead()->geometry();
        const QRect primary = card.primaryButton()->geometry();
        if (wide) {
            // In wide mode the primary button sits right of the lead block and starts above its
            // bottom. In narrow mode it sits below the lead and aligns with its left edge.
            EXPECT_GE(primary.left(), lead.right()) << width;
            EXPECT_LT(primary.top(), lead.bottom()) << width;
        } else {
            EXPECT_GT(primary.top(), lead.bottom()) << width;
            EXPECT_EQ(primary.left(), lead.left()) << width;
        }
        const auto pills = card.findChildren<shared::MetaPill*>();
        ASSERT_EQ(pills.size(), 2);
        // The two fact pills share a row only when the card is wide. Otherwise they stack.
        EXPECT_EQ(pills[0]->y() == pills[1]->y(), wide) << width;
    }
}
