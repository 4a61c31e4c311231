#pragma once

#include "core/logs/log_lines.h"
#include "core/logs/log_tail.h"
#include "core/state/container.h"
#include "features/shared/action_card.h"

#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;

namespace zanthe::logs {

class LogFollower;

// A lightly tinted box headed "预览" holding the log's last lines in the monospace
// family, selectable, scrolling inside itself. Object names: "logPreviewBlock",
// the text "logPreviewText".
class LogPreviewBlock : public QFrame {
    Q_OBJECT
public:
    static constexpr int kShownLines = 200;
    static inline const QString kEmptyText =
        QStringLiteral("还没有日志：启动 OpenClaw 后，它的输出会写到 logs/openclaw.log。");
    static inline const QString kNoErrorsText = QStringLiteral("最近的日志里没有错误。");
    static inline const QString kReadingText = QStringLiteral("正在读取日志…");

    explicit LogPreviewBlock(QWidget* parent = nullptr);

    // Replaces the lines shown (already stripped of escapes).
    void showLines(const QStringList& lines, const QString& emptyText);
    // Adds lines at the end; the view stays at the end if it was there.
    void appendLines(const QStringList& lines);
    QStringList lines() const;
    QPlainTextEdit* text() const { return text_; }

private:
    QPlainTextEdit* text_;
};

// A lightly tinted box with the newest error of the current run, or a sentence
// saying there is none. Object name: "issueHintBlock", the text "issueHintText".
class IssueHintBlock : public QFrame {
    Q_OBJECT
public:
    static inline const QString kNoLogText = QStringLiteral("还没有日志，也就还没有错误。");
    static inline const QString kNoErrorText = QStringLiteral("本次运行还没有写出错误。");

    explicit IssueHintBlock(QWidget* parent = nullptr);

    void setNewestError(const QStringList& lines, bool logExists);
    QString text() const;

private:
    QLabel* text_;
};

// One card of the logs page: lead, two buttons, and an optional block below (see
// shared::ActionCard for the layout by width).
class LogActionCard : public shared::ActionCard {
    Q_OBJECT
public:
    explicit LogActionCard(const shared::ActionCardContent& content, QWidget* below = nullptr,
                           QWidget* parent = nullptr);
};

// Route "/logs": the runtime's log (logs/openclaw.log). The preview follows the log
// while the page is shown, all lines or only the errors; the facts say where the
// log is, how large, when it last changed and how many errors the last run wrote.
// Object name: "logsPage".
class LogsPage : public QWidget {
    Q_OBJECT
public:
    // Asks where to export the log; empty for "cancelled". The default asks with a
    // file dialog; tests answer themselves.
    using SaveLocationChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;

    explicit LogsPage(state::Container& container, QWidget* parent = nullptr);
    ~LogsPage() override;

    void setSaveLocationChooser(SaveLocationChooser chooser) { chooseSaveLocation_ = std::move(chooser); }
    bool showsErrorsOnly() const { return errorsOnly_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QCoro::Task<> _begin();
    QCoro::Task<> _follow(bool errorsOnly);
    void _onRestarted(const QStringList& rawLines);
    void _onAppended(const QStringList& rawLines);
    QCoro::Task<> _refreshFacts();
    void _showFacts(const LogFacts& facts);
    QCoro::Task<> _openFolder();
    QCoro::Task<> _copyReport();
    QCoro::Task<> _export();

    state::Container& container_;
    QString logPath_;
    bool errorsOnly_ = false;
    bool begun_ = false;
    // Counts the views asked for, so that a read finished after another view was
    // asked for is dropped.
    int followRequests_ = 0;
    bool readingFacts_ = false;
    bool factsStale_ = false;
    std::unique_ptr<LogFollower> follower_;
    ErrorLineFilter errorFilter_;
    QTimer factsTimer_;
    SaveLocationChooser chooseSaveLocation_;
    LogActionCard* latestCard_;
    LogActionCard* issuesCard_;
    LogActionCard* actionsCard_;
    LogPreviewBlock* preview_;
    IssueHintBlock* hint_;
};

} // namespace zanthe::logs
