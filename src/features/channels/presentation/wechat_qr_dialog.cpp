/*
 * Builds the QR login dialog: an overlay dialog whose rounded panel holds a title, a close cross,
 * an intro, a QR image drawn from the login URL, a notice, and copy and close buttons. QrCodeView
 * encodes the URL once with libqrencode into a grid of booleans and paints that grid on white at
 * each repaint. Copy emits copyRequested with the URL instead of touching the clipboard, both
 * close controls reject, and the dialog is not deleted on close, leaving deletion to whoever
 * opened it.
 */
#include "features/channels/presentation/wechat_qr_dialog.h"

#include "app/theme/shell_palette.h"
#include "app/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <qrencode.h>

namespace zanthe::channels {

namespace {

constexpr int kPanelWidth = 560;
// White margin in pixels around the code on every side.
constexpr int kQuietZone = 10;

// The panel: the window's background under the surface colour (translucent in
// the dark look), a thin border and soft corners.
class QrDialogPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills the rounded shape twice, background then surface, so a translucent surface colour
    // tints the window background; the 0.5 inset puts the 1-pixel border on pixel centres.
    void paintEvent(QPaintEvent*) override {
        const theme::ShellPalette& palette = theme::ShellPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        painter.fillPath(shape, palette.shellBackground);
        painter.fillPath(shape, palette.surface);
        painter.strokePath(shape, QPen(palette.surfaceBorder, 1));
    }
};

} // namespace

// Encodes once at construction: version 0 lets libqrencode pick the smallest version that fits, at
// the lowest error correction level, and bit 0 of each data byte marks a dark module. If encoding
// fails, modules_ stays empty and only white is drawn.
QrCodeView::QrCodeView(const QString& text, int side, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wechatQrCode"));
    setFixedSize(side, side);
    const QByteArray utf8 = text.toUtf8();
    QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_L);
    if (code) {
        for (int y = 0; y < code->width; ++y) {
            QList<bool> row;
            for (int x = 0; x < code->width; ++x) {
                row.append((code->data[y * code->width + x] & 1) != 0);
            }
            modules_.append(row);
        }
        QRcode_free(code);
    }
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (modules_.isEmpty()) {
        return;
    }
    // Modules share the square left after the quiet zones: at side 280 that is 260 pixels, so a
    // 29-module code gives about 8.97 pixels per module.
    const qreal area = std::min(width(), height()) - 2 * kQuietZone;
    const qreal module = area / modules_.size();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < modules_.size(); ++y) {
        for (int x = 0; x < modules_[y].size(); ++x) {
            if (modules_[y][x]) {
                // Overlap by a fraction so no hairline shows between modules.
                painter.drawRect(QRectF(kQuietZone + x * module, kQuietZone + y * module, module + 0.3, module + 0.3));
            }
        }
    }
}

WechatQrDialog::WechatQrDialog(const QString& qrUrl, QWidget* parent)
    : shared::OverlayDialog(parent), qrUrl_(qrUrl) {
    setObjectName(QStringLiteral("wechatQrDialog"));
    // The dialog outlives closing, so whoever opened it deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* panel = new QrDialogPanel(this);
    panel->setFixedWidth(kPanelWidth);
    setPanel(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 20, 20, 22);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->addWidget(theme::makeLabel(QStringLiteral("扫码接入微信"), theme::TextStyle::headlineSmall, panel), 1);
    auto* cross = theme::makeButton(QStringLiteral("close"), theme::ButtonVariant::text, panel);
    cross->setObjectName(QStringLiteral("wechatQrCross"));
    cross->setFixedSize(36, 36);
    // The cross's label is drawn in the theme's icon font, sized to a 36-pixel square.
    cross->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: 20px; padding: 0px; min-width: 36px;")
                             .arg(QString::fromLatin1(theme::kIconFamily)));
    header->addWidget(cross);
    column->addLayout(header);

    auto* intro = theme::makeLabel(QStringLiteral("用微信直接扫这个二维码，扫完后页面会自动更新连接状态。"),
                                   theme::TextStyle::bodyMedium, theme::TextTone::secondary, panel);
    intro->setWordWrap(true);
    column->addWidget(intro);

    // A fixed 280-pixel square, centred in the panel.
    code_ = new QrCodeView(qrUrl, 280, panel);
    column->addWidget(code_, 0, Qt::AlignHCenter);

    auto* notice = new QFrame(panel);
    theme::setSurfaceRole(notice, theme::SurfaceRole::hint);
    auto* noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(14, 10, 14, 10);
    noticeRow->addWidget(theme::makeLabel(QStringLiteral("扫码成功后，请重启 OpenClaw 再继续使用。"),
                                          theme::TextStyle::bodyMedium, notice));
    column->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* copy = theme::makeButton(QStringLiteral("复制扫码链接"), theme::ButtonVariant::outlined, panel);
    copy->setObjectName(QStringLiteral("wechatQrCopy"));
    auto* close = theme::makeButton(QStringLiteral("关闭"), theme::ButtonVariant::filled, panel);
    close->setObjectName(QStringLiteral("wechatQrClose"));
    buttons->addWidget(copy);
    buttons->addWidget(close);
    column->addLayout(buttons);

    // Copying is left to the listener: the dialog only hands over its URL. Both close controls
    // reject, so finished fires either way.
    connect(copy, &QPushButton::clicked, this, [this] { emit copyRequested(qrUrl_); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(cross, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace zanthe::channels
