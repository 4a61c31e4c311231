#pragma once

#include <QDialog>

namespace zanthe::shared {

// A modal dialog laid over its whole window instead of being a window of its own: a
// barrier dims the window (black at 54 %), the panel (the dialog look's background
// and corner radius) stays centred as the window resizes, and a click on the barrier
// outside the panel closes the dialog (`outsideClicked`, by default a rejection).
// Subclasses fill `panel()`.
class DialogLayer : public QDialog {
    Q_OBJECT
public:
    // `parent` is any widget of the window the dialog covers.
    explicit DialogLayer(QWidget* parent);

    QWidget* panel() const { return panel_; }

protected:
    virtual void outsideClicked() { reject(); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _cover();

    QWidget* panel_;
};

} // namespace zanthe::shared
