/*
 * Arranges items in rows from left to right and starts a new row when the next item would pass the
 * right edge, so the height it needs depends on the width. heightForWidth and setGeometry both go
 * through _arrange, which only measures when apply is false and also places items when it is true.
 * The destructor deletes the layout items but leaves their widgets to their parent, while clear
 * deletes both.
 */
#include "features/models/presentation/chip_flow_layout.h"

#include <QWidget>

namespace zanthe::models {

ChipFlowLayout::ChipFlowLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

ChipFlowLayout::~ChipFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void ChipFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int ChipFlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* ChipFlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* ChipFlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize ChipFlowLayout::sizeHint() const { return minimumSize(); }

// The minimum is the largest single item's minimum plus the margins, so the layout can shrink to
// one item per row.
QSize ChipFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int ChipFlowLayout::heightForWidth(int width) const { return _arrange(QRect(0, 0, width, 0), false); }

void ChipFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

void ChipFlowLayout::clear() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

int ChipFlowLayout::_arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        // Hidden widgets take no room, so showing or hiding a chip reflows the rows.
        if (item->widget() && item->widget()->isHidden()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // An item wraps only when it is not first in its row, so an item wider than the area still
        // gets a row of its own instead of looping.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + gap_;
            rowHeight = 0;
        }
        if (apply) {
            // The width is clamped to the area, so an oversized item is narrowed rather than
            // spilling past the right edge.
            item->setGeometry(QRect(QPoint(x, y), QSize(std::min(hint.width(), area.width()), hint.height())));
        }
        x += hint.width() + gap_;
        rowHeight = std::max(rowHeight, hint.height());
    }
    const QMargins margins = contentsMargins();
    // The height is measured from the rect's top. For example, with width 100, no margins, gap 8
    // and two items 60 and 50 wide and 30 high, the second item starts at 68. Since 68 + 50 > 100
    // it wraps to y 38, and the height is 38 + 30 = 68.
    return y + rowHeight - rect.y() + margins.bottom();
}

} // namespace zanthe::models
