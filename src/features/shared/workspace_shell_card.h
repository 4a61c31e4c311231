#pragma once

#include <QFrame>

class QVBoxLayout;

namespace zanthe::shared {

// The plain bordered card almost every page draws on: its content at the full
// available width, inside `innerSpace`, on the palette's card background
// (ShellPalette::cardBackground) with a thin cardBorder and rounded corners.
//
//   auto* card = new shared::WorkspaceShellCard;      // inner space 20, radius 24
//   card->contentLayout()->addWidget(title);
//   // or: new shared::WorkspaceShellCard(content, 18, 20)
class WorkspaceShellCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDefaultInnerSpace = 20;
    static constexpr int kDefaultCornerRadius = 24;

    explicit WorkspaceShellCard(QWidget* parent = nullptr);
    explicit WorkspaceShellCard(QWidget* content, int innerSpace = kDefaultInnerSpace,
                                int cornerRadius = kDefaultCornerRadius, QWidget* parent = nullptr);
    WorkspaceShellCard(int innerSpace, int cornerRadius, QWidget* parent = nullptr);

    // The card's column; add the content here (spacing 0 — set your own).
    QVBoxLayout* contentLayout() const { return layout_; }
    int cornerRadius() const { return radius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* layout_;
    int radius_;
};

} // namespace zanthe::shared
