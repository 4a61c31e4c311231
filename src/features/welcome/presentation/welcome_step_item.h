#pragma once

#include <QFrame>

class QLabel;

namespace zanthe::welcome {

// The round badge of a step: its number, or a check mark in the "done" colours.
class StepBadge : public QWidget {
    Q_OBJECT
public:
    explicit StepBadge(QWidget* parent = nullptr);

    void setStep(int number, bool done, bool current);
    bool isDone() const { return done_; }
    QString text() const;

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int number_ = 1;
    bool done_ = false;
    bool current_ = false;
};

// One clickable row of the steps card (_StepItem): badge, title, text and a chevron.
// It stays clickable when done.
class StepItem : public QFrame {
    Q_OBJECT
public:
    explicit StepItem(QWidget* parent = nullptr);

    // `current` marks the first step still to do.
    void setStep(int number, const QString& title, const QString& text, bool done, bool current);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    StepBadge* badge_;
    QLabel* title_;
    QLabel* text_;
    bool current_ = false;
};

} // namespace zanthe::welcome
