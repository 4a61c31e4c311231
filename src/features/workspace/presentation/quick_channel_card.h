#pragma once

#include "features/workspace/domain/quick_channel_summary.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace zanthe::workspace {

class PlatformPillWidget;

// The messaging card (_QuickChannelCard): which platforms are set up, the way to the
// channels page, and switches for WeChat and Telegram. From 720 pixels on the actions
// column sits at the right; below that it goes under the text, stretched.
class QuickChannelCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 720;

    explicit QuickChannelCard(QWidget* parent = nullptr);

    void setSummary(const QuickChannelSummary& summary);

signals:
    void wechatToggleRequested(bool enabled);
    void telegramToggleRequested(bool enabled);
    void setUpChannelsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _layoutForWidth(int width);

    QLabel* platforms_;
    QWidget* actionsColumn_;
    QVBoxLayout* actions_;
    QList<PlatformPillWidget*> pills_;
    QBoxLayout* outer_;
};

} // namespace zanthe::workspace
