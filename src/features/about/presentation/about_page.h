#pragma once

#include <QFrame>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace zanthe::state {
class Container;
}

namespace zanthe::about {

class RemoteImageLoad;

// The settings of the about page.
inline constexpr auto kSlogan = "Tidelark · 让 OpenClaw 开箱即用";
inline constexpr auto kContactId = "tidelark-helper";

// A 260-pixel square that shows the community QR image: a spinner while it loads,
// the address as text when loading failed, else the image scaled to cover the box.
// Object names: "aboutQrImageCard", "aboutQrLoading", "aboutQrFailed", "aboutQrImage".
class AboutQrImageCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSize = 260;

    explicit AboutQrImageCard(const QString& url, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _show();

    QString url_;
    std::shared_ptr<RemoteImageLoad> load_;
    QStackedLayout* stack_;
    QWidget* image_;
};

// The about page ("/about"): the product card with the website link and the
// contact line, and the community card with the QR image (beside the text from
// 860 pixels of card width, under it below). Object names: "AboutPage",
// "aboutConsoleCard", "aboutCommunityCard", "aboutWebsiteLink".
class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);
};

} // namespace zanthe::about
