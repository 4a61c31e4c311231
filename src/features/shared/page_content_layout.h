#pragma once

#include <QMargins>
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

// The frame every page wraps its whole content in:
//
//   auto* body = new QWidget;  // the page's column of cards
//   ...
//   auto* layout = new QVBoxLayout(this);
//   layout->setContentsMargins(0, 0, 0, 0);
//   layout->addWidget(new shared::PageContentLayout(body, shared::PageContentWidth::wide,
//                                                   shared::PageContentLayout::Scrolling::vertical));
//
// The content is padded 10 pixels left, right and below (none above). For `compact`
// and `wide` the padded content is limited to the maximum width and placed at the
// top centre; for `fluid` it fills the width. With Scrolling::vertical the padded
// content scrolls vertically when it is taller than the surface. Object names:
// "pageContentLayout" (this), "pageContentFrame" (the padded content).
class PageContentLayout : public QWidget {
    Q_OBJECT
public:
    enum class Scrolling { none, vertical };

    static constexpr QMargins kOuterMargin{10, 0, 10, 10};

    PageContentLayout(QWidget* content, PageContentWidth width, Scrolling scrolling = Scrolling::none,
                      QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    QWidget* frame() const { return frame_; }
    PageContentWidth contentWidth() const { return width_; }

private:
    QWidget* content_;
    QWidget* frame_;
    PageContentWidth width_;
};

} // namespace zanthe::shared
