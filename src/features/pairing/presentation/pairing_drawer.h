#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace zanthe::pairing {

// A side panel 740 wide at the right edge of the window: a header with the title and
// a close button ("取消"), a divider, and the body scrolling below it.
class PairingManagementDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 740;

    PairingManagementDrawer(const QString& title, QWidget* body, QWidget* parent = nullptr);

    QWidget* body() const { return body_; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* close_;
    QWidget* body_;
};

// The modal layer the drawer slides into (with a fade, ease-out): black at 24 % over
// the window; a click outside the drawer or Esc closes it like its close button.
class PairingDrawerLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 18;

    PairingDrawerLayer(QWidget* window, PairingManagementDrawer* drawer);

    PairingManagementDrawer* drawer() const { return drawer_; }

signals:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect _target() const;
    void _slideIn();

    PairingManagementDrawer* drawer_;
};

} // namespace zanthe::pairing
