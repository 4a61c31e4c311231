#include "features/logs/presentation/logs_page.h"

#include "app/router/app_router.h"
#include "app/theme/theme_roles.h"
#include "features/shared/page_content_layout.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace zanthe::logs {

namespace {

QString withLineHeight(const QString& text, int percent) {
    return QStringLiteral("<div style=\"line-height:%1%;\">%2</div>").arg(percent).arg(text.toHtmlEscaped());
}

} // namespace

const QStringList& LogPreviewBlock::sampleLines() {
    static const QStringList lines{
        QStringLiteral("[gateway] OpenClaw 已启动，正在等待 Web UI 就绪"),
        QStringLiteral("[runtime] 模型配置已加载，消息平台尚未完成"),
        QStringLiteral("[hint] 后续会在这里高亮错误、配对、更新等关键事件"),
    };
    return lines;
}

LogPreviewBlock::LogPreviewBlock(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("logPreviewBlock"));
    theme::setSurfaceRole(this, theme::SurfaceRole::tinted);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(0);
    column->addWidget(theme::makeLabel(QStringLiteral("预览"), theme::TextStyle::titleSmall, this));
    column->addSpacing(8);
    // One label per line, each as high as 1.35 lines of the monospace family.
    const QFont mono = theme::monospaceFont(13);
    const int lineHeight = static_cast<int>(std::ceil(13 * 1.35));
    for (const QString& text : sampleLines()) {
        auto* line = new QLabel(text, this);
        line->setObjectName(QStringLiteral("logPreviewLine"));
        line->setTextFormat(Qt::PlainText);
        line->setFont(mono);
        line->setFixedHeight(lineHeight);
        theme::setTextTone(line, theme::TextTone::secondary);
        column->addWidget(line);
    }
}

IssueHintBlock::IssueHintBlock(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("issueHintBlock"));
    theme::setSurfaceRole(this, theme::SurfaceRole::tinted);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    auto* text =
        theme::makeLabel(withLineHeight(kText, 140), theme::TextStyle::bodyMedium, theme::TextTone::secondary, this);
    text->setObjectName(QStringLiteral("issueHintText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    column->addWidget(text);
}

LogActionCard::LogActionCard(const shared::ActionCardContent& content, QWidget* below, QWidget* parent)
    : shared::ActionCard(content, below, parent) {
    setObjectName(QStringLiteral("logActionCard"));
}

LogsPage::LogsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("logsPage"));
    const shared::ActionCardContent latest{
        QStringLiteral("receipt_long"),
        QStringLiteral("最新日志"),
        QStringLiteral("先看最新的几行关键输出，确认 OpenClaw 是正常运行，还是停在了哪一步。"),
        {shared::CardFact{QStringLiteral("当前读取方式"), QStringLiteral("后续从 logs 目录读取")},
         shared::CardFact{QStringLiteral("日志来源"), QStringLiteral("运行时日志 / 系统日志")}},
        QStringLiteral("查看最新日志"),
        QStringLiteral("打开日志目录"),
    };
    const shared::ActionCardContent issues{
        QStringLiteral("error_outline"),
        QStringLiteral("异常聚焦"),
        QStringLiteral("不是让你自己去日志里找错，而是先把最可能影响使用的问题单独拿出来。"),
        {shared::CardFact{QStringLiteral("当前状态"), QStringLiteral("后续自动统计错误")},
         shared::CardFact{QStringLiteral("错误聚焦"), QStringLiteral("暂时以状态提示为主")}},
        QStringLiteral("只看错误"),
        QStringLiteral("复制关键信息"),
    };
    const shared::ActionCardContent actions{
        QStringLiteral("folder_open"),
        QStringLiteral("常用日志操作"),
        QStringLiteral("后续会把查看目录、导出日志、清理历史日志这些动作收到一个简单区域里。"),
        {shared::CardFact{QStringLiteral("当前辅助能力"), QStringLiteral("日志目录、导出、清理")},
         shared::CardFact{QStringLiteral("使用方式"), QStringLiteral("先按操作场景提供入口")}},
        QStringLiteral("打开日志目录"),
        QStringLiteral("导出最新日志"),
    };

    auto* frame = new shared::PageContentLayout(shared::PageContentWidth::wide,
                                                shared::PageContentLayout::Scrolling::vertical, this);
    QWidget* body = frame->content();
    QVBoxLayout* cards = frame->makeColumn();
    cards->addWidget(new LogActionCard(latest, new LogPreviewBlock, body));
    cards->addWidget(new LogActionCard(issues, new IssueHintBlock, body));
    cards->addWidget(new LogActionCard(actions, nullptr, body));

    frame->fill(this);
}

} // namespace zanthe::logs
