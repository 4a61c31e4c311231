/*
 * Builds a page frame whose padded content is centred in a column and capped at a width set by
 * PageContentWidth. _build, run once from either constructor, creates in order the optional scroll
 * area, the column with a CentredColumnLayout, the padded frame and the content widget, each under
 * its final parent. The column layout holds a single item, narrows it to the maximum width and
 * places it at the top centre. fill and makeColumn are follow-up calls: one puts the frame into a
 * page, the other gives content() a vertical layout.
 */
#include "features/shared/page_content_layout.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zanthe::shared {

namespace {

// Lays out one item at most `maxWidth` wide, at the top centre of its rectangle.
class CentredColumnLayout : public QLayout {
public:
    CentredColumnLayout(QWidget* parent, std::optional<int> maxWidth) : QLayout(parent), maxWidth_(maxWidth) {
        // With zero margins, the item's rectangle is the whole column.
        setContentsMargins(0, 0, 0, 0);
    }
    ~CentredColumnLayout() override { delete item_; }

    // Only one item is kept, so adding a second deletes the first.
    void addItem(QLayoutItem* item) override {
        delete item_;
        item_ = item;
    }
    int count() const override { return item_ ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
    // The caller takes ownership of the returned item.
    QLayoutItem* takeAt(int index) override {
        if (index != 0 || !item_) {
            return nullptr;
        }
        QLayoutItem* taken = item_;
        item_ = nullptr;
        return taken;
    }

    QSize sizeHint() const override { return item_ ? _bounded(item_->sizeHint()) : QSize(); }
    QSize minimumSize() const override { return item_ ? _bounded(item_->minimumSize()) : QSize(); }
    // Expanding both ways lets the column take the whole viewport or page.
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool hasHeightForWidth() const override { return item_ && item_->hasHeightForWidth(); }
    // Height is asked for at the capped width. Callers ask only when hasHeightForWidth is true,
    // and item_ is set then.
    int heightForWidth(int width) const override { return item_->heightForWidth(_columnWidth(width)); }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (!item_) {
            return;
        }
        // For example, a 1600 px wide rectangle at x 0 with a 1440 cap gives width 1440 at x 80.
        // Without a cap, the item takes the full width.
        const int width = _columnWidth(rect.width());
        const int x = rect.x() + (rect.width() - width) / 2;
        // The item gets the full height and sits at the top.
        item_->setGeometry(QRect(x, rect.y(), width, rect.height()));
    }

private:
    int _columnWidth(int available) const { return maxWidth_ ? std::min(available, *maxWidth_) : available; }
    QSize _bounded(QSize size) const {
        if (maxWidth_) {
            size.setWidth(std::min(size.width(), *maxWidth_));
        }
        return size;
    }

    std::optional<int> maxWidth_;
    QLayoutItem* item_ = nullptr;
};

} // namespace

std::optional<int> maxContentWidth(PageContentWidth width) {
    switch (width) {
    case PageContentWidth::compact: return 1040;
    case PageContentWidth::wide: return 1440;
    case PageContentWidth::fluid: return std::nullopt;
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

PageContentLayout::PageContentLayout(PageContentWidth width, Scrolling scrolling, QWidget* parent)
    : QWidget(parent), width_(width) {
    _build(nullptr, scrolling);
}

PageContentLayout::PageContentLayout(QWidget* content, PageContentWidth width, Scrolling scrolling, QWidget* parent)
    : QWidget(parent), width_(width) {
    _build(content, scrolling);
}

void PageContentLayout::_build(QWidget* content, Scrolling scrolling) {
    setObjectName(QStringLiteral("pageContentLayout"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Built from the outside in, so that nothing is moved once made.
    QScrollArea* scroll = nullptr;
    QWidget* column = nullptr;
    if (scrolling == Scrolling::vertical) {
        scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("pageContentScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Named before the style first looks at it: the style keeps what matched.
        auto* bar = new QScrollBar(Qt::Vertical);
        bar->setObjectName(QStringLiteral("pageContentScrollBar"));
        // The scroll area takes ownership of the bar.
        scroll->setVerticalScrollBar(bar);
        // A resizable widget stretches the column to the viewport's width, which the centring
        // needs.
        scroll->setWidgetResizable(true);
        column = new QWidget(scroll->viewport());
        outer->addWidget(scroll);
    } else {
        column = new QWidget(this);
        outer->addWidget(column);
    }
    column->setObjectName(QStringLiteral("pageContentColumn"));
    // The cap is null for fluid, which gives no width limit.
    auto* centred = new CentredColumnLayout(column, maxContentWidth(width_));

    frame_ = new QWidget(column);
    frame_->setObjectName(QStringLiteral("pageContentFrame"));
    centred->addWidget(frame_);
    auto* padded = new QVBoxLayout(frame_);
    padded->setContentsMargins(kOuterMargin);
    padded->setSpacing(0);
    // A content widget that was handed in is reparented into the frame by addWidget.
    content_ = content ? content : new QWidget(frame_);
    padded->addWidget(content_);
    if (scrolling == Scrolling::vertical) {
        // The frame is given the column's full height, so the stretch keeps the content at the top
        // rather than spread over it.
        padded->addStretch(1);
        // The column goes into the scroll area only once its layouts are complete.
        scroll->setWidget(column);
    }
}

void PageContentLayout::fill(QWidget* page) {
    // The page gets a margin-free column whose only item is this frame.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
}

QVBoxLayout* PageContentLayout::makeColumn(int spacing) {
    // The layout is installed on content_ itself, with the spacing given between cards.
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace zanthe::shared
