#pragma once

#include "features/shared/overlay_dialog.h"

#include <QString>

class QPushButton;

namespace zanthe::channels {

// A QR code drawn from a text: dark square modules on white with a quiet zone of
// 10 pixels, error correction level L, the smallest version that fits.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    explicit QrCodeView(const QString& text, int side = 280, QWidget* parent = nullptr);

    // The modules (true = dark), row by row; empty when the text cannot be encoded.
    const QList<QList<bool>>& modules() const { return modules_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QList<bool>> modules_;
};

// "扫码接入微信": the QR code of a login with a short instruction, the reminder to
// restart OpenClaw, and the buttons "复制扫码链接" and "关闭". Laid over the whole
// window; the close cross, "关闭", Esc and a click outside the panel close it.
// Object names: "wechatQrDialog", "wechatQrCopy", "wechatQrClose", "wechatQrCross".
class WechatQrDialog : public shared::OverlayDialog {
    Q_OBJECT
public:
    WechatQrDialog(const QString& qrUrl, QWidget* parent);

    const QString& qrUrl() const { return qrUrl_; }
    QrCodeView* codeView() const { return code_; }

signals:
    void copyRequested(const QString& qrUrl);

private:
    QString qrUrl_;
    QrCodeView* code_;
};

} // namespace zanthe::channels
