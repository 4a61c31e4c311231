#pragma once

#include <QMargins>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace zanthe::shared {

// How wide a page's content may grow.
enum class PageContentWidth {
    compact,  // at most 1040 logical pixels (pairing page)
    wide,     // at most 1440 (updates, about, logs, settings, commands)
    fluid,    // fills the content surface (welcome, workspace, models, channels)
};

// The maximum width of the padded content, none for `fluid`.
std::optional<int> maxContentWidth(PageContentWidth width);

// The frame every page wraps its whole content in. Preferably build the page into
// it, so that widgets are created where they stay (moving a built subtree under the
// application's style sheet costs time on every level it is moved):
//
//   auto* frame = new shared::PageContentLayout(shared::PageContentWidth::wide,
//                                               shared::PageContentLayout::Scrolling::vertical, this);
//   frame->fill(this);
//   QVBoxLayout* cards = frame->makeColumn();
//   cards->addWidget(new MyCard(frame->content()));
//
// or hand it a finished content widget: new PageContentLayout(body, width, scrolling).
//
// The content is padded 10 pixels left, right and below (none above). For `compact`
// and `wide` the padded content is limited to the maximum width and placed at the
// top centre; for `fluid` it fills the width. With Scrolling::vertical the padded
// content scrolls vertically when it is taller than the surface. Object names:
// "pageContentLayout" (this), "pageContentFrame" (the padded content),
// "pageContentScrollBar" (the vertical scroll bar, kept clear of the panel's corner).
class PageContentLayout : public QWidget {
    Q_OBJECT
public:
    enum class Scrolling { none, vertical };

    static constexpr QMargins kOuterMargin{10, 0, 10, 10};

    // An empty content widget (content()) for the page to fill.
    PageContentLayout(PageContentWidth width, Scrolling scrolling, QWidget* parent = nullptr);
    PageContentLayout(QWidget* content, PageContentWidth width, Scrolling scrolling = Scrolling::none,
                      QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

    // Lays this frame out as the whole of `page`.
    void fill(QWidget* page);

    // A column layout on content(), without margins, with `spacing` between cards.
    QVBoxLayout* makeColumn(int spacing = 16);
    QWidget* frame() const { return frame_; }
    PageContentWidth contentWidth() const { return width_; }

private:
    void _build(QWidget* content, Scrolling scrolling);

    QWidget* content_ = nullptr;
    QWidget* frame_ = nullptr;
    PageContentWidth width_;
};

} // namespace zanthe::shared
