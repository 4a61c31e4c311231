/*
 * Runs the logs page: three action cards whose buttons drive a live log preview, an error hint,
 * folder opening, a support report and export. Reading starts only after the latest-log card's
 * first paint. _begin fetches the path, then _follow reads the log's start on a worker thread and
 * hands it to a LogFollower, whose signals feed the preview, through errorFilter_ when only errors
 * are shown. Each follower batch arms a one-second single-shot timer, and _refreshFacts then reads
 * file facts off the event loop into the pills and the hint. The follower runs only while the page
 * is visible.
 */
#include "features/logs/presentation/logs_page.h"

#include "app/theme/theme_roles.h"
#include "core/async/worker_thread.h"
#include "core/errors/user_error.h"
#include "core/logs/log_follower.h"
#include "core/logs/log_service.h"
#include "core/runtime/providers/runtime_providers.h"
#include "features/shared/page_content_layout.h"
#include "features/shared/transient_notice.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zanthe::logs {

namespace {

// Lines looked through for errors when the view shows only errors.
constexpr int kErrorScanLines = 5000;
// The facts are read again at most this often while the log grows.
constexpr int kFactsRefreshMs = 1000;
constexpr int kPreviewHeight = 320;

// The dialog opens in the home directory with the suggested name; cancelling returns an empty
// string, which _export treats as nothing to do.
QString defaultSaveLocation(QWidget* parent, const QString& suggestedName) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("导出最新日志"),
                                        QDir::home().filePath(suggestedName));
}

} // namespace

LogPreviewBlock::LogPreviewBlock(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("logPreviewBlock"));
    theme::setSurfaceRole(this, theme::SurfaceRole::tinted);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(theme::makeLabel(QStringLiteral("预览"), theme::TextStyle::titleSmall, this));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("logPreviewText"));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The document holds at most kShownLines blocks and drops the oldest as lines are appended, so
    // a long follow cannot grow the preview without limit.
    text_->setMaximumBlockCount(kShownLines);
    text_->setFont(theme::monospaceFont(13));
    text_->setFrameShape(QFrame::NoFrame);
    text_->setFixedHeight(kPreviewHeight);
    text_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    column->addWidget(text_);
}

void LogPreviewBlock::showLines(const QStringList& lines, const QString& emptyText) {
    text_->setPlaceholderText(emptyText);
    text_->setPlainText(lines.join(QLatin1Char('\n')));
    // Unlike appendLines, showLines always jumps to the last line, whatever the user's scroll
    // position was.
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

void LogPreviewBlock::appendLines(const QStringList& lines) {
    if (lines.isEmpty()) {
        return;
    }
    QScrollBar* bar = text_->verticalScrollBar();
    // The view counts as at the end when it is within two steps of the maximum; only then does it
    // follow new lines, so a reader who has scrolled up keeps their place.
    const bool atEnd = bar->value() >= bar->maximum() - 2;
    // An empty document is filled with setPlainText; otherwise the batch is added after the
    // existing lines.
    if (text_->document()->isEmpty()) {
        text_->setPlainText(lines.join(QLatin1Char('\n')));
    } else {
        text_->appendPlainText(lines.join(QLatin1Char('\n')));
    }
    if (atEnd) {
        bar->setValue(bar->maximum());
    }
}

QStringList LogPreviewBlock::lines() const {
    const QString all = text_->toPlainText();
    // An empty preview returns an empty list, not the one empty string that split would give.
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

IssueHintBlock::IssueHintBlock(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("issueHintBlock"));
    theme::setSurfaceRole(this, theme::SurfaceRole::tinted);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    text_ = theme::makeLabel(kNoLogText, theme::TextStyle::bodyMedium, theme::TextTone::secondary, this);
    text_->setObjectName(QStringLiteral("issueHintText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text_);
}

void IssueHintBlock::setNewestError(const QStringList& lines, bool logExists) {
    // With no error lines, the default font is restored and the text says whether the log is
    // missing or simply has no errors.
    if (lines.isEmpty()) {
        text_->setFont(QFont());
        text_->setText(logExists ? kNoErrorText : kNoLogText);
        return;
    }
    // A long trace is cut after a few frames; the full text is in the error view.
    const QStringList shown = lines.mid(0, 6);
    text_->setFont(theme::monospaceFont(12));
    text_->setText(QStringLiteral("最新错误：\n") + shown.join(QLatin1Char('\n')));
}

QString IssueHintBlock::text() const { return text_->text(); }

LogActionCard::LogActionCard(const shared::ActionCardContent& content, QWidget* below, QWidget* parent)
    : shared::ActionCard(content, below, parent) {
    setObjectName(QStringLiteral("logActionCard"));
}

LogsPage::LogsPage(state::Container& container, QWidget* parent)
    : QWidget(parent), container_(container), chooseSaveLocation_(&defaultSaveLocation) {
    setObjectName(QStringLiteral("logsPage"));
    const shared::ActionCardContent latest{
        QStringLiteral("receipt_long"),
        QStringLiteral("最新日志"),
        QStringLiteral("先看最新的几行关键输出，确认 OpenClaw 是正常运行，还是停在了哪一步。"),
        {shared::CardFact{QStringLiteral("当前读取方式"), QStringLiteral("logs/openclaw.log")},
         shared::CardFact{QStringLiteral("日志来源"), QStringLiteral("运行时日志")}},
        QStringLiteral("查看最新日志"),
        QStringLiteral("打开日志目录"),
    };
    const shared::ActionCardContent issues{
        QStringLiteral("error_outline"),
        QStringLiteral("异常聚焦"),
        QStringLiteral("不是让你自己去日志里找错，而是先把最可能影响使用的问题单独拿出来。"),
        {shared::CardFact{QStringLiteral("当前状态"), QStringLiteral("正在读取")},
         shared::CardFact{QStringLiteral("错误聚焦"), QStringLiteral("显示全部日志")}},
        QStringLiteral("只看错误"),
        QStringLiteral("复制关键信息"),
    };
    const shared::ActionCardContent actions{
        QStringLiteral("folder_open"),
        QStringLiteral("常用日志操作"),
        QStringLiteral("把查看目录、导出日志这些动作收到一个简单区域里。"),
        {shared::CardFact{QStringLiteral("当前辅助能力"), QStringLiteral("日志目录、导出")},
         shared::CardFact{QStringLiteral("使用方式"), QStringLiteral("导出时隐藏密钥和令牌")}},
        QStringLiteral("打开日志目录"),
        QStringLiteral("导出最新日志"),
    };

    auto* frame = new shared::PageContentLayout(shared::PageContentWidth::wide,
                                                shared::PageContentLayout::Scrolling::vertical, this);
    QWidget* body = frame->content();
    QVBoxLayout* cards = frame->makeColumn();
    preview_ = new LogPreviewBlock;
    hint_ = new IssueHintBlock;
    latestCard_ = new LogActionCard(latest, preview_, body);
    issuesCard_ = new LogActionCard(issues, hint_, body);
    actionsCard_ = new LogActionCard(actions, nullptr, body);
    cards->addWidget(latestCard_);
    cards->addWidget(issuesCard_);
    cards->addWidget(actionsCard_);
    frame->fill(this);

    // Both primary buttons switch the single preview, to the full view or to errors only; two
    // different buttons open the log folder.
    connect(latestCard_->primaryButton(), &QPushButton::clicked, this, [this] { _follow(false); });
    connect(issuesCard_->primaryButton(), &QPushButton::clicked, this, [this] { _follow(true); });
    connect(latestCard_->secondaryButton(), &QPushButton::clicked, this, [this] { _openFolder(); });
    connect(actionsCard_->primaryButton(), &QPushButton::clicked, this, [this] { _openFolder(); });
    connect(issuesCard_->secondaryButton(), &QPushButton::clicked, this, [this] { _copyReport(); });
    connect(actionsCard_->secondaryButton(), &QPushButton::clicked, this, [this] { _export(); });

    // Single-shot, and _onAppended starts it only when it is idle, so the facts are read again at
    // most once per kFactsRefreshMs while lines keep arriving.
    factsTimer_.setSingleShot(true);
    factsTimer_.setInterval(kFactsRefreshMs);
    connect(&factsTimer_, &QTimer::timeout, this, [this] { _refreshFacts(); });
    // The log is read once the page's first frame is painted, and off the event
    // loop, so that switching to the page takes one frame however large the log.
    preview_->showLines({}, LogPreviewBlock::kReadingText);
    // The filter sits on the latest-log card, and eventFilter reacts to that card's first paint.
    latestCard_->installEventFilter(this);
}

bool LogsPage::eventFilter(QObject* watched, QEvent* event) {
    // begun_ and removing the filter together make this branch run only once.
    if (watched == latestCard_ && event->type() == QEvent::Paint && !begun_) {
        begun_ = true;
        latestCard_->removeEventFilter(this);
        // After this paint the frame goes to the screen; the reading comes next.
        QTimer::singleShot(0, this, [this] { _begin(); });
    }
    // The paint event goes on unchanged; the filter only watches it.
    return QWidget::eventFilter(watched, event);
}

LogsPage::~LogsPage() = default;

QCoro::Task<> LogsPage::_begin() {
    QPointer<LogsPage> self(this);
    QString path;
    try {
        // If the path cannot be found, the error's description replaces the reading text in the
        // preview and nothing is followed.
        path = co_await container_.read(logServiceProvider).logPath();
    } catch (const std::exception& error) {
        if (self) {
            self->preview_->showLines({}, describeError(error));
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    logPath_ = path;
    latestCard_->lead()->pill(0)->setValue(QStringLiteral("logs/openclaw.log"), QDir::toNativeSeparators(path));
    // Uses errorsOnly_, because the user may have chosen the error view while the path was still
    // being looked up.
    _follow(errorsOnly_);
}

QCoro::Task<> LogsPage::_follow(bool errorsOnly) {
    // The mode and its pill change at once, even before the path is known.
    errorsOnly_ = errorsOnly;
    issuesCard_->lead()->pill(1)->setValue(errorsOnly ? QStringLiteral("只显示错误和堆栈")
                                                      : QStringLiteral("显示全部日志"));
    if (logPath_.isEmpty()) {
        co_return;  // still resolving; _begin follows with the chosen view
    }
    // Each call takes a new number; a read that finishes after a newer call sees a different
    // followRequests_ and drops its result, so quick toggling ends on the last choice.
    const int request = ++followRequests_;
    follower_.reset();  // nothing of the previous view arrives in between
    const QString path = logPath_;
    // The error view reads kErrorScanLines (5000) lines, because errors are picked out of them;
    // the full view reads only as many lines as the preview can hold.
    const int keepLines = errorsOnly ? kErrorScanLines : LogPreviewBlock::kShownLines;
    // Shared, so the worker lambda and this coroutine both hold the result across the hop to the
    // worker thread.
    auto beginning = std::make_shared<LogFollower::Beginning>();
    QPointer<LogsPage> self(this);
    // A named value, never a temporary inside the co_await (GCC 12 destroys that twice).
    std::function<void()> read = [path, keepLines, beginning] {
        *beginning = LogFollower::readBeginning(path, keepLines);
    };
    co_await async::runOnWorkerThread(std::move(read));
    if (!self || request != followRequests_) {
        co_return;
    }
    follower_ = std::make_unique<LogFollower>(path, keepLines);
    connect(follower_.get(), &LogFollower::restarted, this, &LogsPage::_onRestarted);
    connect(follower_.get(), &LogFollower::appended, this, &LogsPage::_onAppended);
    follower_->start(*beginning);
    // If the page was hidden during the read, the new follower is stopped at once; showEvent
    // starts it again.
    if (!isVisible()) {
        follower_->stop();
    }
    // Facts are read right away for the new view instead of waiting for the timer.
    _refreshFacts();
}

void LogsPage::_onRestarted(const QStringList& rawLines) {
    // A restart delivers a fresh set of lines, so the filter's state from earlier lines is cleared
    // before it is fed.
    errorFilter_.reset();
    QStringList shown = errorsOnly_ ? errorFilter_.feed(rawLines) : displayLines(rawLines);
    // Keeps only the last kShownLines lines: a longer result loses its first size minus
    // kShownLines lines, and a shorter one gives mid(0), the whole list.
    shown = shown.mid(std::max<qsizetype>(0, shown.size() - LogPreviewBlock::kShownLines));
    preview_->showLines(shown, errorsOnly_ ? LogPreviewBlock::kNoErrorsText : LogPreviewBlock::kEmptyText);
    factsTimer_.start();
}

void LogsPage::_onAppended(const QStringList& rawLines) {
    preview_->appendLines(errorsOnly_ ? errorFilter_.feed(rawLines) : displayLines(rawLines));
    // A running timer is left alone, so a steady stream of lines still refreshes the facts at most
    // once per interval.
    if (!factsTimer_.isActive()) {
        factsTimer_.start();
    }
}

QCoro::Task<> LogsPage::_refreshFacts() {
    if (logPath_.isEmpty()) {
        co_return;
    }
    // Only one read runs at a time; a request that arrives during it sets factsStale_, and the
    // loop below reads once more.
    if (readingFacts_) {
        factsStale_ = true;  // read again once the running read is done
        co_return;
    }
    readingFacts_ = true;
    QPointer<LogsPage> self(this);
    const QString path = logPath_;
    auto facts = std::make_shared<LogFacts>();
    // Repeats while factsStale_ was set during the last read, so many requests during one read
    // lead to a single extra read.
    do {
        factsStale_ = false;
        // The scan of the last run reads up to a megabyte: off the event loop.
        std::function<void()> read = [path, facts] { *facts = readLogFacts(path); };
        co_await async::runOnWorkerThread(std::move(read));
        // After the page is deleted nothing of it is touched, readingFacts_ included.
        if (!self) {
            co_return;
        }
        _showFacts(*facts);
    } while (factsStale_);
    readingFacts_ = false;
}

void LogsPage::_showFacts(const LogFacts& facts) {
    shared::MetaPill* where = latestCard_->lead()->pill(0);
    shared::MetaPill* source = latestCard_->lead()->pill(1);
    shared::MetaPill* state = issuesCard_->lead()->pill(0);
    const QString nativePath = QDir::toNativeSeparators(logPath_);
    // A log that does not exist yet has no size or time, so the pills show placeholders and the
    // hint shows the no-log text.
    if (!facts.exists) {
        where->setValue(QStringLiteral("logs/openclaw.log（尚未生成）"), nativePath);
        source->setValue(QStringLiteral("运行时日志"));
        state->setValue(QStringLiteral("还没有日志"));
        hint_->setNewestError({}, false);
        return;
    }
    // The size is never split over two lines ("39.0" / "kB").
    const QString size = formatByteSize(facts.size).replace(QLatin1Char(' '), QChar(0x00A0));
    where->setValue(QStringLiteral("logs/openclaw.log · %1").arg(size), nativePath);
    source->setValue(QStringLiteral("运行时日志，更新于 %1")
                         .arg(facts.lastModified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    // Zero errors gets its own wording; a count of 3 reads "本次运行有 3 行错误".
    state->setValue(facts.lastRunErrorCount == 0
                        ? QStringLiteral("本次运行没有错误")
                        : QStringLiteral("本次运行有 %1 行错误").arg(facts.lastRunErrorCount));
    hint_->setNewestError(facts.newestError, true);
}

void LogsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a stopped follower is restarted; before _follow has made one, nothing happens here.
    if (follower_ && !follower_->isFollowing()) {
        follower_->start();
    }
}

void LogsPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hiding stops the follower, so a page out of view does not keep following the log.
    if (follower_) {
        follower_->stop();
    }
}

QCoro::Task<> LogsPage::_openFolder() {
    QPointer<LogsPage> self(this);
    try {
        co_await container_.read(logServiceProvider).openLogFolder();
    } catch (const std::exception& error) {
        shared::showTransientNotice(self, QStringLiteral("打开日志目录失败：") + describeError(error));
    }
}

QCoro::Task<> LogsPage::_copyReport() {
    QPointer<LogsPage> self(this);
    // The runtime status is captured before the await, so the report uses the values current at
    // the time of the click.
    const runtime::RuntimeStatus status = container_.instance(runtime::runtimeStatusProvider)->shown();
    try {
        const SupportFacts facts = co_await container_.read(logServiceProvider)
                                       .collectSupportFacts(status.version, status.message, status.nodeExecutable);
        QGuiApplication::clipboard()->setText(buildSupportReport(facts));
        shared::showTransientNotice(self, QStringLiteral("关键信息已复制，可以直接粘贴给帮你排查的人"));
    } catch (const std::exception& error) {
        shared::showTransientNotice(self, QStringLiteral("复制关键信息失败：") + describeError(error));
    }
}

QCoro::Task<> LogsPage::_export() {
    QPointer<LogsPage> self(this);
    const QString suggested =
        QStringLiteral("openclaw-%1.log").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // The save dialog runs its own event loop, and the page may be destroyed meanwhile, hence the
    // self check right after it.
    const QString destination = chooseSaveLocation_(this, suggested);
    if (destination.isEmpty() || !self) {
        co_return;
    }
    try {
        co_await container_.read(logServiceProvider).exportLog(destination);
        shared::showTransientNotice(self, QStringLiteral("日志已导出到 ") + QDir::toNativeSeparators(destination));
    } catch (const std::exception& error) {
        shared::showTransientNotice(self, QStringLiteral("导出日志失败：") + describeError(error));
    }
}

} // namespace zanthe::logs
