/*
 * Builds the about page as a scrolling column of two cards. The first holds the slogan, a
 * description, the website link and the contact line. The second holds the community text beside
 * or above a QR image. makeTextBlock turns an AboutText into a column of labels and adds the link
 * row and the contact line only when their fields are not blank; a click on the link is caught by
 * an event filter that opens the address stored on the label as a property. AboutQrImageCard
 * follows a shared RemoteImageLoad, switching a stacked layout between spinner, failure text and a
 * transparent page, and paints the loaded image itself.
 */
#include "features/about/presentation/about_page.h"

#include "app/app_settings.h"
#include "app/theme/theme_roles.h"
#include "core/platform/desktop_launcher.h"
#include "features/about/presentation/about_qr_image.h"
#include "features/shared/page_content_layout.h"
#include "features/shared/workspace_shell_card.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStackedLayout>

namespace zanthe::about {

namespace {

// "_AboutTextBlock": the fields of one text block.
struct AboutText {
    QString title;
    QString description;
    QString linkLabel;
    QString linkText;
    QString linkAddress;
    QString contactLabel;
    QString contactValue;
};

// Opens the address of a link label when it is clicked (a failure is not reported).
class LinkClicks : public QObject {
public:
    using QObject::QObject;

protected:
    // Reacts to any mouse button release, including one whose press began elsewhere; the event is
    // passed on, so the label's own handling still runs.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            // Not awaited: the opener is started and left to itself.
            const QString address = watched->property("aboutLinkAddress").toString();
            if (!address.isEmpty()) {
                platform::openUrl(address);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QWidget* makeTextBlock(const AboutText& text, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(theme::makeLabel(text.title, theme::TextStyle::headlineSmall, block));
    auto* description = theme::makeLabel(text.description, theme::TextStyle::bodyLarge, theme::TextTone::secondary, block);
    description->setWordWrap(true);
    column->addWidget(description);
    // The link row needs both a label and a visible text that are non-blank after trimming; if
    // either is blank, the whole row is left out.
    if (!text.linkLabel.trimmed().isEmpty() && !text.linkText.trimmed().isEmpty()) {
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        line->addWidget(theme::makeLabel(text.linkLabel + QStringLiteral("："), theme::TextStyle::bodyMedium, block));
        // A blank address keeps the text in the standard tone and makes it selectable instead of
        // clickable.
        const bool clickable = !text.linkAddress.trimmed().isEmpty();
        auto* link = theme::makeLabel(text.linkText, theme::TextStyle::bodyMedium,
                                      clickable ? theme::TextTone::accent : theme::TextTone::standard, block);
        link->setObjectName(QStringLiteral("aboutWebsiteLink"));
        link->setTextFormat(Qt::PlainText);
        if (clickable) {
            link->setCursor(Qt::PointingHandCursor);
            link->setProperty("aboutLinkAddress", text.linkAddress);
            // The filter is parented to the label and dies with it; the address is read from the
            // property at click time, not captured here.
            link->installEventFilter(new LinkClicks(link));
        } else {
            link->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        line->addWidget(link);
        line->addStretch(1);
        column->addLayout(line);
    }
    // The contact line needs both a non-blank label and value, which are joined by a full-width
    // colon into one wrapping label.
    if (!text.contactLabel.trimmed().isEmpty() && !text.contactValue.trimmed().isEmpty()) {
        auto* contact = theme::makeLabel(text.contactLabel + QStringLiteral("：") + text.contactValue,
                                         theme::TextStyle::bodyMedium, theme::TextTone::secondary, block);
        contact->setObjectName(QStringLiteral("aboutContact"));
        contact->setTextFormat(Qt::PlainText);
        contact->setWordWrap(true);
        column->addWidget(contact);
    }
    // The stretch holds the labels at the top when the block is taller than its contents, for
    // example beside the 260-pixel QR box.
    column->addStretch(1);
    return block;
}

// "AboutCommunityCard": the text block and the QR box, side by side from 860 pixels.
class CommunityCard : public shared::WorkspaceShellCard {
public:
    static constexpr int kWideBreakpoint = 860;

    explicit CommunityCard(QWidget* parent) : shared::WorkspaceShellCard(shared::WorkspaceShellCard::kDefaultInnerSpace, shared::WorkspaceShellCard::kDefaultCornerRadius, parent) {
        setObjectName(QStringLiteral("aboutCommunityCard"));
        row_ = new QBoxLayout(QBoxLayout::LeftToRight);
        row_->setSpacing(24);
        // Only the title and description are given; the empty link and contact fields suppress
        // those rows.
        row_->addWidget(makeTextBlock({QStringLiteral("欢迎加入交流群"),
                                       QStringLiteral("有任何疑问、bug/建议反馈、AI探讨，可扫码加入交流群"),
                                       {}, {}, {}, {}, {}},
                                      this),
                        1);
        // Stretch 0 and top alignment keep the fixed-size box in place, while the text block takes
        // the spare width through its stretch of 1.
        row_->addWidget(new AboutQrImageCard(communityImageUrl(), this), 0, Qt::AlignTop);
        contentLayout()->addLayout(row_);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        shared::WorkspaceShellCard::resizeEvent(event);
        // The direction is re-chosen on every resize: at 860 pixels the QR box sits right of the
        // text, at 859 it drops below it.
        row_->setDirection(width() >= kWideBreakpoint ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }

private:
    QBoxLayout* row_;
};

} // namespace

AboutQrImageCard::AboutQrImageCard(const QString& url, QWidget* parent) : QFrame(parent), url_(url) {
    setObjectName(QStringLiteral("aboutQrImageCard"));
    setFixedSize(kSize, kSize);
    theme::setSurfaceRole(this, theme::SurfaceRole::surface);
    stack_ = new QStackedLayout(this);
    auto* loading = new QWidget(this);
    loading->setObjectName(QStringLiteral("aboutQrLoading"));
    auto* spinnerLayout = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar(loading);
    // A range of 0 to 0 turns the progress bar into a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(100);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    // The failure page shows the address itself as plain text, so markup inside it is never
    // interpreted.
    auto* failed = theme::makeLabel(url, theme::TextStyle::bodySmall, theme::TextTone::secondary, this);
    failed->setObjectName(QStringLiteral("aboutQrFailed"));
    failed->setTextFormat(Qt::PlainText);
    failed->setAlignment(Qt::AlignCenter);
    failed->setWordWrap(true);
    // The image page is an empty widget because paintEvent draws the image over the whole card; it
    // lets mouse events pass through.
    image_ = new QWidget(this);
    image_->setObjectName(QStringLiteral("aboutQrImage"));
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The order of insertion fixes the indices that _show uses: 0 loading, 1 failed, 2 image.
    stack_->addWidget(loading);
    stack_->addWidget(failed);
    stack_->addWidget(image_);
    // A cached load may already be finished, so the direct _show call below selects the right page
    // without waiting for changed.
    load_ = RemoteImageLoad::forUrl(url);
    connect(load_.get(), &RemoteImageLoad::changed, this, &AboutQrImageCard::_show);
    _show();
}

void AboutQrImageCard::_show() {
    switch (load_->state()) {
    case RemoteImageLoad::State::loading:
        stack_->setCurrentIndex(0);
        break;
    case RemoteImageLoad::State::failed:
        stack_->setCurrentIndex(1);
        break;
    case RemoteImageLoad::State::loaded:
        stack_->setCurrentIndex(2);
        break;
    }
    // Schedules a repaint, because the image is drawn by paintEvent rather than by the stacked
    // page.
    update();
}

void AboutQrImageCard::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (load_->state() != RemoteImageLoad::State::loaded) {
        return;
    }
    // Scaled to cover the box, cropping what overflows, with smooth filtering.
    const QImage& image = load_->image();
    // Scales the image to cover the box and centres it. A 520 by 260 image in the 260 square stays
    // 520 by 260 and gets x = (260 − 520) / 2 = −130, so only its middle 260 columns show.
    const QSize covered = image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - covered.width()) / 2, (height() - covered.height()) / 2), covered);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The clip rounds the corners with a 16-pixel radius so the image follows the card's rounded
    // shape.
    clip.addRoundedRect(QRectF(rect()), 16, 16);
    painter.setClipPath(clip);
    painter.drawImage(target, image);
}

AboutPage::AboutPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AboutPage"));
    auto* frame = new shared::PageContentLayout(shared::PageContentWidth::wide,
                                                shared::PageContentLayout::Scrolling::vertical, this);
    frame->fill(this);
    QVBoxLayout* cards = frame->makeColumn();
    auto* console = new shared::WorkspaceShellCard(shared::WorkspaceShellCard::kDefaultInnerSpace,
                                                   shared::WorkspaceShellCard::kDefaultCornerRadius, frame->content());
    console->setObjectName(QStringLiteral("aboutConsoleCard"));
    // kSlogan holds UTF-8 text and kContactId plain ASCII, which is why they are converted
    // differently.
    QWidget* text = makeTextBlock({QString::fromUtf8(kSlogan), QStringLiteral("绿色免安装，开箱即用，目录清晰，绝不留痕。"),
                                   QStringLiteral("官网"), app::officialWebsiteHost(), app::officialWebsiteUrl(),
                                   QStringLiteral("作者微信"), QString::fromLatin1(kContactId)},
                                  console);
    console->contentLayout()->addWidget(text);
    cards->addWidget(console);
    cards->addWidget(new CommunityCard(frame->content()));
    // The stretch holds both cards at the top when the page is taller than they are.
    cards->addStretch(1);
}

} // namespace zanthe::about
