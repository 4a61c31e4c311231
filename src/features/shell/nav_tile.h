#pragma once

#include "features/shell/shell_nav_item.h"

#include <QAbstractButton>
#include <QStaticText>

class QVariantAnimation;

namespace zanthe::shell {

// One sidebar entry: a small square icon badge and the label. A selected tile has
// a filled background, a border, a coloured badge and a bolder label; the change
// of selection fades in briefly. Object name: "navTile:<route>".
class NavTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit NavTile(ShellNavItem item, QWidget* parent = nullptr);

    const ShellNavItem& item() const { return item_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {180, 46}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ShellNavItem item_;
    bool selected_ = false;
    bool hovered_ = false;
    qreal selection_ = 0;  // 0..1, animated
    QVariantAnimation* fade_;
    // Laid out once: the tile repaints on every step of its fade.
    QStaticText icon_;
    QStaticText label_;          // regular weight
    QStaticText selectedLabel_;  // bold
};

} // namespace zanthe::shell
