#pragma once

#include "features/shared/drawer_layer.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zanthe::shared {
class FocusTrap;
}

namespace zanthe::models {

class ModelEditorCard;
struct ModelEditorValues;

// The side panel that holds the model editor: a title ("新增模型" or "编辑模型"),
// a close button, and the editor card below a divider, scrolling.
class ModelEditorDrawer : public QWidget {
    Q_OBJECT
public:
    explicit ModelEditorDrawer(const ModelEditorValues& values, QWidget* parent = nullptr);

    void setValues(const ModelEditorValues& values);
    ModelEditorCard* card() const { return card_; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QPushButton* closeButton_;
    ModelEditorCard* card_;
};

// The drawer's modal layer (see shared::DrawerLayer). While it is open the keyboard
// stays in the drawer (Tab cycles through its controls only).
class ModelEditorDrawerLayer : public shared::DrawerLayer {
    Q_OBJECT
public:
    ModelEditorDrawerLayer(QWidget* window, ModelEditorDrawer* drawer);

    ModelEditorDrawer* drawer() const { return drawer_; }
    // Shows or hides the drawer itself; the layer stays (the state may come back).
    void setDrawerShown(bool shown);
    // Slides the drawer in from the right edge while it fades in.
    void slideIn();

    static constexpr int drawerWidth = 680;

private:
    ModelEditorDrawer* drawer_;
    shared::FocusTrap* trap_;
};

} // namespace zanthe::models
