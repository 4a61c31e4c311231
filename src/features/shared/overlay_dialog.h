#pragma once

#include <QDialog>

namespace zanthe::shared {

// The usual panel of an overlay dialog: the dialog look's background, a thin border
// and its corner radius.
class DialogPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A dialog laid over the whole window rather than a window of its own: a dimmed
// barrier (black at 54 %) that follows the window's size, with one panel centred on
// it. A click on the barrier outside the panel calls `barrierClicked` (by default
// `reject`).
class OverlayDialog : public QDialog {
    Q_OBJECT
public:
    // `parent` is any widget of the window the dialog covers.
    explicit OverlayDialog(QWidget* parent);

    QWidget* panel() const { return panel_; }

protected:
    // The panel to centre, a child of this dialog; set once while building.
    void setPanel(QWidget* panel) { panel_ = panel; }
    virtual void barrierClicked() { reject(); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _coverWindow();
    void _placePanel();

    QWidget* panel_ = nullptr;
};

} // namespace zanthe::shared
