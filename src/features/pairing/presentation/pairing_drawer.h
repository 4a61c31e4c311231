#pragma once

#include "features/shared/drawer_layer.h"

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

// The drawer's modal layer (see shared::DrawerLayer); it slides the drawer in as it
// opens.
class PairingDrawerLayer : public shared::DrawerLayer {
    Q_OBJECT
public:
    PairingDrawerLayer(QWidget* window, PairingManagementDrawer* drawer);

    PairingManagementDrawer* drawer() const { return drawer_; }

private:
    PairingManagementDrawer* drawer_;
};

} // namespace zanthe::pairing
