#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace zanthe::shared {

// A button inside a notice ("查看日志" after a failed start, for example).
struct NoticeAction {
    QString label;
    std::function<void()> run;
};

// A short message floating over the window for a few seconds (the notice look of
// the theme). It is shown only while the page that asked is alive and visible, and
// goes away with that page:
//
//   QPointer<MyPage> self(this);
//   try { co_await service.start(); }
//   catch (const std::exception& e) { shared::showTransientNotice(self, "启动失败：" + describeError(e)); }
//
// The text is shown as plain text, never as markup, and cut after about 300
// characters. A null or hidden page shows nothing. A newer notice replaces the one shown. It
// stands at the bottom of the window, centred over the page, unless it would cover a button there (the one
// just pressed, or a page's main buttons); then it goes to the top.
void showTransientNotice(QWidget* page, const QString& text);
void showTransientNotice(QWidget* page, const QString& text, NoticeAction action);

// The notice widget ("transientNotice"; its text label is "transientNoticeText",
// its action button "transientNoticeAction").
// Tests find it with window->findChild<shared::TransientNotice*>().
class TransientNotice : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownMilliseconds = 4000;
    // A notice with an action stays long enough to reach its button.
    static constexpr int kShownWithActionMilliseconds = 8000;

    // Shown in `window`, centred over `page` (the page it reports on; the window when
    // there is none).
    TransientNotice(QWidget* window, const QString& text, NoticeAction action = {}, QWidget* page = nullptr);

    QString text() const;
    QPushButton* actionButton() const { return actionButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _place();

    QLabel* label_;
    QPushButton* actionButton_ = nullptr;
    QPointer<QWidget> page_;
};

} // namespace zanthe::shared
