#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace zanthe::shared {

// A short message floating at the bottom of the window for a few seconds (the
// notice look of the theme). It is shown only while the page that asked is alive
// and visible, and goes away with that page:
//
//   QPointer<MyPage> self(this);
//   try { co_await service.start(); }
//   catch (const std::exception& e) { shared::showTransientNotice(self, "启动失败：" + describeError(e)); }
//
// A null or hidden page shows nothing. A newer notice replaces the one shown.
void showTransientNotice(QWidget* page, const QString& text);

// The notice widget ("transientNotice"; its text label is "transientNoticeText").
// Tests find it with window->findChild<shared::TransientNotice*>().
class TransientNotice : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownMilliseconds = 4000;

    TransientNotice(QWidget* window, const QString& text);

    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _place();

    QLabel* label_;
};

} // namespace zanthe::shared
