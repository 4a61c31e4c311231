/*
 * Draws the logo as vector paths scaled from a single box width, and builds the sidebar's top
 * panel from that logo, the application title and a website link. The panel watches both labels
 * with its own event filter. A resize of the title re-elides it to the new width, and a
 * left-button release on the link starts opening the website in the browser. The panel background
 * is a rounded box in the palette's brand colours.
 */
#include "features/shell/brand_panel.h"

#include "app/app_settings.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_roles.h"
#include "core/platform/desktop_launcher.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zanthe::shell {

namespace {

// Any exception from opening the URL is caught here so that it cannot escape the coroutine.
QCoro::Task<> openWebsite() {
    try {
        co_await platform::openUrl(app::officialWebsiteUrl());
    } catch (const std::exception&) {
        // Nothing to show it on: the sidebar is not a page.
    }
}

} // namespace

BrandLogo::BrandLogo(int size, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("brandLogo"));
    setFixedSize(size, size);
}

// Every point is a fraction of the box width `s`, so the same shapes fit any size. The height is
// not read, so the box is meant to be square.
void BrandLogo::paintLogo(QPainter& painter, const QRectF& box) {
    // Saved and restored so that a caller passing its own painter gets back its pen, brush and
    // hints unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = box.width();
    QLinearGradient sky(box.topLeft(), box.bottomRight());
    sky.setColorAt(0, QColor::fromRgba(0xFF2F7BFF));
    sky.setColorAt(1, QColor::fromRgba(0xFF16B7A0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    // The corner radius is 26% of the width: 10.4 px for the 40 px logo in the panel.
    painter.drawRoundedRect(box, s * 0.26, s * 0.26);

    auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * s, box.top() + y * s); };
    // The wing: two sweeping curves meeting at the tip.
    QPainterPath wing;
    wing.moveTo(at(0.20, 0.56));
    wing.cubicTo(at(0.34, 0.30), at(0.55, 0.20), at(0.82, 0.22));
    wing.cubicTo(at(0.64, 0.30), at(0.52, 0.42), at(0.46, 0.58));
    // A closed path, filled in near-opaque white: it runs from the lower left up to the tip at
    // (0.82, 0.22) and back down along a second, shallower curve.
    wing.closeSubpath();
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawPath(wing);
    // The tide: a wave under the wing.
    QPainterPath tide;
    tide.moveTo(at(0.16, 0.72));
    tide.cubicTo(at(0.30, 0.62), at(0.42, 0.80), at(0.56, 0.70));
    tide.cubicTo(at(0.66, 0.63), at(0.76, 0.70), at(0.86, 0.66));
    // The tide is an open curve, so it is stroked and not filled. The pen is 7% of the width (2.8
    // px at 40 px), with round caps.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 200), s * 0.07, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(tide);
    painter.restore();
}

void BrandLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintLogo(painter, QRectF(rect()));
}

BrandPanel::BrandPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("brandPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(new BrandLogo(40), 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = theme::makeLabel(QString::fromLatin1(app::kApplicationTitle), theme::TextStyle::titleMedium, this);
    title_->setObjectName(QStringLiteral("brandTitle"));
    title_->setToolTip(title_->text());
    // The Ignored horizontal policy keeps the title's full width from widening the sidebar; the
    // resize filter then elides the text to fit.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The panel filters both labels' events so it can re-elide the title and make the link
    // clickable without subclassing QLabel.
    title_->installEventFilter(this);
    link_ = theme::makeLabel(app::officialWebsiteHost(), theme::TextStyle::bodySmall, theme::TextTone::accent);
    link_->setObjectName(QStringLiteral("brandWebsiteLink"));
    link_->setCursor(Qt::PointingHandCursor);
    // The link shows the host name only; the full URL is in the tooltip.
    link_->setToolTip(app::officialWebsiteUrl());
    link_->installEventFilter(this);
    column->addWidget(title_);
    column->addWidget(link_);
    row->addLayout(column, 1);
}

bool BrandPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == title_ && event->type() == QEvent::Resize) {
        // One line, with an ellipsis when the sidebar is too narrow for the title.
        const QString full = QString::fromLatin1(app::kApplicationTitle);
        // The text is always elided from the full title and not from the current text, so widening
        // the sidebar brings back characters that were cut. The tooltip keeps the full title.
        title_->setText(title_->fontMetrics().elidedText(full, Qt::ElideRight, title_->width()));
        // Returning false lets the label handle the resize itself as well.
        return false;
    }
    if (watched == link_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openWebsite();
        // The release is consumed, so the label does nothing more with it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BrandPanel::paintEvent(QPaintEvent*) {
    const auto& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    // The panel's own background is a rounded box with radius 18; the logo and labels paint over
    // it.
    theme::paintRoundedBox(painter, QRectF(rect()), 18, palette.brandPanelBackground, palette.brandPanelBorder);
}

} // namespace zanthe::shell
