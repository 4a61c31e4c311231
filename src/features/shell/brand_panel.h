#pragma once

#include <QWidget>

class QLabel;

namespace zanthe::shell {

// The application's logo: a rounded tile with a lark's wing over a tide line,
// drawn so that it stays sharp at any scale.
class BrandLogo : public QWidget {
    Q_OBJECT
public:
    explicit BrandLogo(int size, QWidget* parent = nullptr);

    static void paintLogo(QPainter& painter, const QRectF& box);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The sidebar's top box: logo, the title "Tidelark" and a link (the official
// website's host name) that opens the website in the default browser.
// Object names: "brandPanel", "brandTitle", "brandWebsiteLink".
class BrandPanel : public QWidget {
    Q_OBJECT
public:
    explicit BrandPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* title_;
    QLabel* link_;
};

} // namespace zanthe::shell
