/*
 * Builds the rounded content panel: a drag band across the top, the window buttons at its right
 * end, and a page host below them. Their geometry is set by hand in resizeEvent rather than by a
 * layout on the panel. Pages are placed in the page host's zero-margin column through setPage(),
 * which hides the previous page and deletes it later. The drag band forwards presses and double
 * clicks to the window manager and paints the tagline, fading it when it does not fit.
 */
#include "features/shell/content_surface.h"

#include "app/host/host_plugins.h"
#include "app/theme/app_theme.h"
#include "features/shell/window_title_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zanthe::shell {

WindowDragBand::WindowDragBand(app::WindowManager& window, QWidget* parent) : QWidget(parent), window_(window) {
    setObjectName(QStringLiteral("windowDragBand"));
    setToolTip(QString());
}

// Only the left button starts a system move; other buttons go to the base handler.
void WindowDragBand::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        window_.startDragging();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// A left double click toggles between maximised and normal; other buttons are ignored.
void WindowDragBand::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (window_.isMaximized()) {
        window_.unmaximize();
    } else {
        window_.maximize();
    }
    event->accept();
}

void WindowDragBand::paintEvent(QPaintEvent*) {
    const auto& theme = theme::AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = theme.text.bodySmall.font();
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.4);
    painter.setFont(font);
    QColor color = theme.palette.textSecondary;
    // The tagline uses the secondary text colour at 55% of its own alpha.
    color.setAlphaF(color.alphaF() * 0.55);

    // The text is kept 24 px from the left edge and 8 px from the right. A 300 px band gives an
    // area from x 24 to 292, 268 px wide.
    const QRectF area = QRectF(rect()).adjusted(24, 0, -8, 0);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(kTagline);
    // A tagline that fits is drawn in a plain pen. Otherwise, in the 300 px case, the gradient
    // runs from full colour at x 244 to clear at x 292, and the clip stops glyphs past 292.
    if (textWidth <= area.width()) {
        painter.setPen(color);
    } else {
        // Fade out over the last 48 pixels instead of cutting the text off.
        QLinearGradient fade(area.right() - 48, 0, area.right(), 0);
        fade.setColorAt(0, color);
        QColor clear = color;
        clear.setAlpha(0);
        fade.setColorAt(1, clear);
        painter.setPen(QPen(QBrush(fade), 1));
        painter.setClipRect(area);
    }
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, kTagline);
}

ContentSurface::ContentSurface(state::Container& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("contentSurface"));
    // The band, the title bar and the page host are direct children with no layout on the surface;
    // resizeEvent is what places them.
    band_ = new WindowDragBand(container.read(app::windowManagerProvider), this);
    titleBar_ = new WindowTitleBar(container, this);
    pageHost_ = new QWidget(this);
    pageHost_->setObjectName(QStringLiteral("contentPageHost"));
    auto* layout = new QVBoxLayout(pageHost_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ContentSurface::setPage(QWidget* page) {
    if (page_) {
        // Later: the old page may be the sender of the navigation that replaces it.
        page_->hide();
        page_->deleteLater();
    }
    page_ = page;
    // Adding the page to the host's layout makes it fill the host.
    pageHost_->layout()->addWidget(page_);
    page_->show();
}

void ContentSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The band leaves the rightmost 168 px free for the window buttons, and its width is clamped
    // at 0 on very narrow surfaces. A 900 px wide surface gives a band 732 px wide.
    band_->setGeometry(0, 0, std::max(0, width() - kButtonsAreaWidth), WindowDragBand::kHeight);
    const QSize buttons = titleBar_->sizeHint();
    // The buttons sit 14 px from the right edge, centred in the 52 px band. At a 120×32 hint on a
    // 900 px surface they land at x 766, y 10.
    titleBar_->setGeometry(width() - buttons.width() - 14, (WindowDragBand::kHeight - buttons.height()) / 2,
                           buttons.width(), buttons.height());
    // On a 900×700 surface the page host spans y 52 to 694: 642 px, ending 6 px above the bottom
    // edge.
    pageHost_->setGeometry(0, WindowDragBand::kHeight, width(),
                           std::max(0, height() - WindowDragBand::kHeight - kPageBottomGap));
}

void ContentSurface::paintEvent(QPaintEvent*) {
    const auto& theme = theme::AppTheme::current();
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_.picture(size(), devicePixelRatioF(), theme.brightness, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // Insetting by half a pixel puts the 1 px border on pixel centres, so it draws sharp
        // instead of blurred across two rows.
        const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(panel, kRadius, kRadius);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.palette.surface);
        p.drawPath(shape);

        // The faint glow behind the top-right corner, clipped to the panel.
        p.save();
        // The clip keeps the glow inside the rounded corner, so it does not spill outside the
        // panel.
        p.setClipPath(shape);
        const qreal radius = theme::AppGradients::shellGlowTopDiameter / 2.0;
        QRadialGradient glow(QPointF(panel.right(), panel.top()), radius);
        const QColor centre = theme::AppGradients::shellGlowTop(theme.brightness);
        QColor clear = centre;
        clear.setAlpha(0);
        glow.setColorAt(0, centre);
        glow.setColorAt(1, clear);
        p.setBrush(glow);
        p.drawEllipse(QPointF(panel.right(), panel.top()), radius, radius);
        p.restore();

        // The border is stroked last so the glow never covers it.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(theme.palette.surfaceBorder, 1));
        p.drawPath(shape);
    }));
}

} // namespace zanthe::shell
