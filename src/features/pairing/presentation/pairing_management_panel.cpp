/*
 * Builds the Telegram pairing panel: an optional hero card, an action card with query, approve,
 * reject and an optional extra button, then a queue card and a detail card that sit side by side
 * from kWideWidth on. All data comes from the requests cell of the telegramPairingRequestsProvider
 * notifier; _render runs on each change of that cell and after each local change, rebuilding the
 * tiles and details from scratch. The selection is only a stored code, which selected() resolves
 * against the current list, falling back to the first request. _decide marks the panel busy,
 * awaits the notifier, then reports through a transient notice.
 */
#include "features/pairing/presentation/pairing_management_panel.h"

#include "app/theme/theme_roles.h"
#include "core/channels/providers/telegram_pairing_providers.h"
#include "core/errors/user_error.h"
#include "features/shared/workspace_shell_card.h"
#include "features/shared/transient_notice.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zanthe::pairing {

namespace {

using channels::PairingRequest;
using channels::PairingRequests;

// Text from outside (codes, ids, metadata) is never read as markup.
QLabel* plainLabel(const QString& text, theme::TextStyle style, theme::TextTone tone = theme::TextTone::standard) {
    auto* label = theme::makeLabel(text, style, tone);
    // Plain text keeps characters such as "<" from being read as rich text markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A title and an explanatory text under it.
QWidget* sectionHeader(const QString& title, const QString& text) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(theme::makeLabel(title, theme::TextStyle::titleMedium));
    column->addWidget(plainLabel(text, theme::TextStyle::bodySmall, theme::TextTone::secondary));
    return box;
}

// A full-width box with a small label and the value in large bold type.
QWidget* statusLine(const QString& label, QLabel** value) {
    // The value label is handed back through the out pointer, so the caller can set its text
    // later; it starts empty.
    auto* box = new QFrame;
    theme::setSurfaceRole(box, theme::SurfaceRole::hero);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    column->addWidget(theme::makeLabel(label, theme::TextStyle::bodySmall, theme::TextTone::secondary));
    *value = plainLabel(QString(), theme::TextStyle::titleLarge);
    (*value)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(*value);
    return box;
}

// One row of the queue: a badge with the code's first character, the code in bold
// and the user id under it. A click selects it.
class PairingRequestTile : public QFrame {
public:
    PairingRequestTile(const PairingRequest& request, bool selected, std::function<void()> onTap)
        : onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("pairingRequestTile"));
        // The code and the selected flag are kept as widget properties; the surface role marks the
        // selected tile as a chip and the others as pills.
        setProperty("code", request.code);
        setProperty("selected", selected);
        setCursor(Qt::PointingHandCursor);
        theme::setSurfaceRole(this, selected ? theme::SurfaceRole::chip : theme::SurfaceRole::pill);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto* badge = new QFrame;
        theme::setSurfaceRole(badge, theme::SurfaceRole::iconTile);
        badge->setFixedSize(36, 36);
        auto* badgeLayout = new QVBoxLayout(badge);
        badgeLayout->setContentsMargins(0, 0, 0, 0);
        // The badge shows the code's first character, or "?" when the code is empty.
        auto* initial = plainLabel(request.code.isEmpty() ? QStringLiteral("?") : request.code.left(1),
                                   theme::TextStyle::titleMedium, theme::TextTone::iconTile);
        initial->setAlignment(Qt::AlignCenter);
        badgeLayout->addWidget(initial);
        row->addWidget(badge);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainLabel(request.code, theme::TextStyle::titleSmall));
        texts->addWidget(plainLabel(request.id.isEmpty() ? QStringLiteral("未知 Telegram 用户") : request.id,
                                    theme::TextStyle::bodySmall, theme::TextTone::secondary));
        row->addLayout(texts, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The tap fires only when the release is still inside the tile, so pressing and dragging
        // out does not select it.
        if (rect().contains(event->position().toPoint())) {
            onTap_();
        }
    }

private:
    std::function<void()> onTap_;
};

QString valueOr(const QString& value, const QString& fallback) {
    return value.isEmpty() ? fallback : value;
}

// The metadata is compact JSON, so a long user name makes one long word there,
// which a wrapping label cannot break: it would widen the page instead. Runs longer
// than this get an invisible break opportunity (U+200B) every kBreakEvery
// characters, so that they wrap close to the edge; shorter texts are left as they
// are. (A break point after every character made each one a text run of its own:
// a 200-character name then cost the page switch about 15 ms of text shaping.)
constexpr int kLongestUnbrokenRun = 32;
constexpr int kBreakEvery = 8;
constexpr QChar kBreakPoint(0x200B);

// run counts characters since the last whitespace and is not reset by an inserted break. Example:
// one 45-character word gets break points after its 32nd and 40th characters and becomes 47
// characters long; a 31-character word stays unchanged. There is at most one break per 8
// characters, so reserving half again the size is enough.
QString wrappableAnywhere(const QString& text) {
    QString shown;
    shown.reserve(text.size() + text.size() / 2);
    int run = 0;
    for (const QChar c : text) {
        shown += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run >= kLongestUnbrokenRun && run % kBreakEvery == 0) {
            shown += kBreakPoint;
        }
    }
    return shown;
}

} // namespace

PairingManagementPanel::PairingManagementPanel(state::Container& container, std::optional<QString> extraActionLabel,
                                               std::function<void()> onExtraAction, bool showHero, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("pairingManagementPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    if (showHero) {
        auto* hero = new shared::WorkspaceShellCard;
        hero->setObjectName(QStringLiteral("pairingHeroCard"));
        auto* heroColumn = hero->contentLayout();
        heroColumn->setSpacing(8);
        auto* tag = theme::makeLabel(QStringLiteral("配对队列"), theme::TextStyle::labelLarge, theme::TextTone::accent);
        heroColumn->addWidget(tag);
        heroColumn->addWidget(theme::makeLabel(QStringLiteral("Telegram 配对管理"), theme::TextStyle::headlineSmall));
        heroColumn->addWidget(plainLabel(
            QStringLiteral("让用户先私聊 Telegram 机器人，然后在这里查待审请求，再决定批准或拒绝。"),
            theme::TextStyle::bodyMedium, theme::TextTone::secondary));
        column->addWidget(hero);
    }

    auto* actions = new shared::WorkspaceShellCard;
    actions->setObjectName(QStringLiteral("pairingActionCard"));
    actions->contentLayout()->setSpacing(8);
    actions->contentLayout()->addWidget(theme::makeLabel(QStringLiteral("待审配对"), theme::TextStyle::titleLarge));
    actions->contentLayout()->addWidget(plainLabel(QStringLiteral("查询后选中一个请求，就可以在这里直接批准或拒绝。"),
                                                   theme::TextStyle::bodyMedium, theme::TextTone::secondary));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    query_ = theme::makeButton(QStringLiteral("查询待审配对"), theme::ButtonVariant::filled);
    query_->setObjectName(QStringLiteral("pairingQuery"));
    approve_ = theme::makeButton(QStringLiteral("批准当前配对"), theme::ButtonVariant::outlined);
    approve_->setObjectName(QStringLiteral("pairingApprove"));
    reject_ = theme::makeButton(QStringLiteral("拒绝当前配对"), theme::ButtonVariant::outlined);
    reject_->setObjectName(QStringLiteral("pairingReject"));
    buttons->addWidget(query_);
    buttons->addWidget(approve_);
    buttons->addWidget(reject_);
    // The extra button appears only when both a label and a callback are given.
    if (extraActionLabel && onExtraAction) {
        auto* extra = theme::makeButton(*extraActionLabel, theme::ButtonVariant::text);
        extra->setObjectName(QStringLiteral("pairingExtraAction"));
        connect(extra, &QPushButton::clicked, this, [onExtraAction] { onExtraAction(); });
        buttons->addWidget(extra);
    }
    buttons->addStretch(1);
    actions->contentLayout()->addSpacing(6);
    actions->contentLayout()->addLayout(buttons);
    column->addWidget(actions);

    auto* queue = new shared::WorkspaceShellCard;
    queue->setObjectName(QStringLiteral("pairingQueuePanel"));
    queue->contentLayout()->setSpacing(12);
    queue->contentLayout()->addWidget(sectionHeader(
        QStringLiteral("待审列表"), QStringLiteral("每次点“查询待审配对”都会重新读取 OpenClaw 的 Telegram 配对队列。")));
    queue->contentLayout()->addWidget(statusLine(QStringLiteral("当前队列"), &status_));
    status_->setObjectName(QStringLiteral("pairingStatusText"));
    queueMessage_ = plainLabel(QString(), theme::TextStyle::bodyMedium, theme::TextTone::secondary);
    queueMessage_->setObjectName(QStringLiteral("pairingQueueMessage"));
    queue->contentLayout()->addWidget(queueMessage_);
    tiles_ = new QVBoxLayout;
    tiles_->setSpacing(8);
    queue->contentLayout()->addLayout(tiles_);
    queue->contentLayout()->addStretch(1);

    auto* details = new shared::WorkspaceShellCard;
    details->setObjectName(QStringLiteral("pairingDetailPanel"));
    details->contentLayout()->setSpacing(12);
    details->contentLayout()->addWidget(
        sectionHeader(QStringLiteral("请求详情"),
                      QStringLiteral("选中一个待审请求后，这里会显示配对码、Telegram 用户 ID 和元数据。")));
    detailEmpty_ = plainLabel(QStringLiteral("先从待审列表里选中一个请求。"), theme::TextStyle::bodyMedium,
                              theme::TextTone::secondary);
    detailEmpty_->setObjectName(QStringLiteral("pairingDetailEmpty"));
    details->contentLayout()->addWidget(detailEmpty_);
    detailLines_ = new QWidget;
    auto* lines = new QVBoxLayout(detailLines_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(10);
    lines->addWidget(statusLine(QStringLiteral("配对码"), &detailCode_));
    lines->addWidget(statusLine(QStringLiteral("用户 ID"), &detailId_));
    lines->addWidget(statusLine(QStringLiteral("创建时间"), &detailCreated_));
    lines->addWidget(statusLine(QStringLiteral("元数据"), &detailMeta_));
    detailCode_->setObjectName(QStringLiteral("pairingDetailCode"));
    detailId_->setObjectName(QStringLiteral("pairingDetailId"));
    detailCreated_->setObjectName(QStringLiteral("pairingDetailCreated"));
    detailMeta_->setObjectName(QStringLiteral("pairingDetailMeta"));
    // What is copied from the metadata is the metadata, without the break points.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, detailMeta_, [label = detailMeta_] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (label->hasSelectedText() && clipboard->text().contains(kBreakPoint)) {
            clipboard->setText(clipboard->text().remove(kBreakPoint));
        }
    });
    details->contentLayout()->addWidget(detailLines_);
    details->contentLayout()->addStretch(1);

    // The split starts top-to-bottom; resizeEvent switches it to side by side once the panel is
    // wide enough.
    split_ = new QBoxLayout(QBoxLayout::TopToBottom);
    split_->setSpacing(16);
    split_->addWidget(queue, 1);
    split_->addWidget(details, 1);
    column->addLayout(split_);
    column->addStretch(1);

    connect(query_, &QPushButton::clicked, this, [this] { _refreshRequests(); });
    connect(approve_, &QPushButton::clicked, this, [this] { _decide(true); });
    connect(reject_, &QPushButton::clicked, this, [this] { _decide(false); });
    auto notifier = container_.instance(channels::telegramPairingRequestsProvider);
    // Every change of the requests cell, whether loading, value or error, renders the panel again.
    connect(&notifier->requests(), &state::Cell::changed, this, &PairingManagementPanel::_render);
    // Each newly shown panel reads the queue once; until the answer the status says so.
    _refreshRequests();
    _render();
}

std::optional<PairingRequest> PairingManagementPanel::selected() const {
    // Example: for requests A and B, a stored code of B gives B; a stored code no longer in the
    // list, or none at all, gives A; an empty or missing list gives nullopt.
    auto& cell = container_.instance(channels::telegramPairingRequestsProvider)->requests();
    const PairingRequests requests = cell.value().value_or(PairingRequests{});
    if (requests.isEmpty()) {
        return std::nullopt;
    }
    for (const PairingRequest& request : requests) {
        if (selectedCode_ && request.code == *selectedCode_) {
            return request;
        }
    }
    return requests.front();
}

void PairingManagementPanel::_render() {
    auto& cell = container_.instance(channels::telegramPairingRequestsProvider)->requests();
    const PairingRequests requests = cell.value().value_or(PairingRequests{});
    const std::optional<PairingRequest> current = selected();
    const bool loading = cell.isLoading();
    // While reading or deciding, all three buttons are off, so no second action can start over a
    // running one.
    const bool busy = loading || approving_ || rejecting_;

    query_->setEnabled(!busy);
    approve_->setEnabled(!busy && current.has_value());
    reject_->setEnabled(!busy && current.has_value());
    approve_->setText(approving_ ? QStringLiteral("批准中") : QStringLiteral("批准当前配对"));
    reject_->setText(rejecting_ ? QStringLiteral("拒绝中") : QStringLiteral("拒绝当前配对"));
    status_->setText(loading ? QStringLiteral("正在读取待审请求")
                             : QStringLiteral("已加载待审请求：%1").arg(requests.size()));

    // Every render takes out and deletes all tiles and then builds new ones.
    while (QLayoutItem* item = tiles_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // An error takes precedence over an empty list, and its message uses the error tone.
    if (cell.hasError()) {
        queueMessage_->setText(QStringLiteral("读取待审请求失败：") + cell.error().value_or(QString()));
        theme::setTextTone(queueMessage_, theme::TextTone::error);
        queueMessage_->show();
    } else if (requests.isEmpty()) {
        queueMessage_->setText(QStringLiteral("还没有新的待审配对。让用户重新私聊机器人后，再点一次查询。"));
        theme::setTextTone(queueMessage_, theme::TextTone::secondary);
        queueMessage_->show();
    } else {
        queueMessage_->hide();
        for (const PairingRequest& request : requests) {
            const QString code = request.code;
            // Each tile's lambda keeps its own copy of the code; a tap stores it as the selection
            // and renders again, which moves the highlight and refills the details.
            tiles_->addWidget(new PairingRequestTile(request, current && current->code == code, [this, code] {
                selectedCode_ = code;
                _render();
            }));
        }
    }
    // The style is applied again so the changed text tone takes effect.
    theme::repolish(queueMessage_);

    detailEmpty_->setVisible(!current);
    detailLines_->setVisible(current.has_value());
    if (current) {
        detailCode_->setText(current->code);
        detailId_->setText(valueOr(current->id, QStringLiteral("未提供")));
        detailCreated_->setText(valueOr(current->createdAt, QStringLiteral("未提供")));
        // Empty fields show a fixed placeholder; the metadata also gets break points so a long
        // unbroken run wraps instead of widening the page.
        detailMeta_->setText(wrappableAnywhere(valueOr(current->meta, QStringLiteral("无附加信息"))));
    }
}

void PairingManagementPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At kWideWidth and more the queue and details sit side by side, each taking half the width
    // through their stretch of 1.
    split_->setDirection(width() >= kWideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QCoro::Task<> PairingManagementPanel::_refreshRequests() {
    // Nothing is read here; the panel renders from the cell whenever it signals a change.
    co_await container_.instance(channels::telegramPairingRequestsProvider)->refresh();
}

QCoro::Task<> PairingManagementPanel::_decide(bool approve) {
    QPointer<PairingManagementPanel> self(this);
    // The request is taken before any await, so the decision goes to the code selected at the
    // click even if the list changes meanwhile.
    const std::optional<PairingRequest> request = selected();
    if (!request) {
        shared::showTransientNotice(this, QStringLiteral("先从待审列表里选中一个请求。"));
        co_return;
    }
    (approve ? approving_ : rejecting_) = true;
    _render();
    auto notifier = container_.instance(channels::telegramPairingRequestsProvider);
    std::optional<QString> failure;
    try {
        if (approve) {
            co_await notifier->approve(request->code);
        } else {
            co_await notifier->reject(request->code);
        }
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    // When the panel was destroyed during the await, it is not touched again.
    if (!self) {
        co_return;
    }
    if (failure) {
        const QString prefix = approve ? QStringLiteral("批准配对失败：") : QStringLiteral("拒绝配对失败：");
        shared::showTransientNotice(this, prefix + *failure);
    } else {
        // After success the stored code is cleared, so the next render selects the first remaining
        // request.
        selectedCode_.reset();
        shared::showTransientNotice(this, approve ? QStringLiteral("已批准当前配对。") : QStringLiteral("已拒绝当前配对。"));
    }
    (approve ? approving_ : rejecting_) = false;
    _render();
}

} // namespace zanthe::pairing
