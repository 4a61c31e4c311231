#include "features/about/presentation/about_page.h"
#include "features/about/presentation/about_qr_image.h"
#include "fixtures/fake_update_server.h"
#include "support/qt_printers.h"
#include "support/ui/page_harness.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QStackedLayout>

#include <gtest/gtest.h>

using namespace zanthe;
using about::RemoteImageLoad;
using zanthe::testing::FakeUpdateServer;
using zanthe::testing::waitFor;

namespace {

QByteArray pngBytes() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Short waits between attempts, a fresh cache, and the old settings back afterwards.
struct ImageLoadScope {
    std::chrono::milliseconds unit = RemoteImageLoad::retryUnit;
    ImageLoadScope() {
        RemoteImageLoad::clearCache();
        RemoteImageLoad::retryUnit = std::chrono::milliseconds(100);
    }
    ~ImageLoadScope() {
        RemoteImageLoad::clearCache();
        RemoteImageLoad::retryUnit = unit;
    }
};

// The update server's address from the environment, as long as the scope lasts.
struct BaseUrlScope {
    explicit BaseUrlScope(const QString& url) { qputenv("ZANTHE_UPDATE_BASE_URL", url.toUtf8()); }
    ~BaseUrlScope() { qunsetenv("ZANTHE_UPDATE_BASE_URL"); }
};

bool settled(const std::shared_ptr<RemoteImageLoad>& load) {
    return waitFor([&] { return load->state() != RemoteImageLoad::State::loading; });
}

// The card's page that is shown: "aboutQrLoading", "aboutQrFailed" or "aboutQrImage".
QString shownPart(const about::AboutQrImageCard* card) {
    auto* stack = qobject_cast<QStackedLayout*>(card->layout());
    return stack && stack->currentWidget() ? stack->currentWidget()->objectName() : QString();
}

} // namespace

TEST(CommunityImage, RetriesTwiceWithGrowingWaitsThenFails) {
    EXPECT_EQ(RemoteImageLoad::retryUnit, std::chrono::milliseconds(450));
    const struct {
        const char* name;
        FakeUpdateServer::Reply reply;
        const char* error;
    } cases[] = {
        {"not modified", {304, {}}, "Unexpected status code: 304"},
        {"no content", {204, {}}, "Unexpected status code: 204"},
        {"empty body", {200, {}}, "Remote image is empty"},
        {"not an image", {200, "<html>not a picture</html>"}, "Unsupported image format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageLoadScope scope;
        FakeUpdateServer server;
        server.serve("/qun.png", c.reply);
        const QString url = server.url("/qun.png");
        auto load = RemoteImageLoad::forUrl(url);
        ASSERT_TRUE(settled(load));
        EXPECT_EQ(load->state(), RemoteImageLoad::State::failed);
        EXPECT_EQ(load->error(), c.error);
        const QList<qint64> arrivals = server.arrivals("/qun.png");
        ASSERT_EQ(arrivals.size(), 3);
        // One unit after the first failure, two after the second (timers may fire a
        // little early).
        EXPECT_GE(arrivals[1] - arrivals[0], 90);
        EXPECT_GE(arrivals[2] - arrivals[1], 180);

        // A failed load leaves the cache: the next use starts a new series.
        auto again = RemoteImageLoad::forUrl(url);
        EXPECT_NE(again, load);
        ASSERT_TRUE(settled(again));
        EXPECT_EQ(server.requests("/qun.png"), 6);
    }
}

TEST(CommunityImage, ALaterAttemptCanSucceedAndTheImageIsShared) {
    ImageLoadScope scope;
    FakeUpdateServer server;
    server.serveInTurn("/qun.png", {{503, "busy"}, {200, pngBytes()}});
    const QString url = server.url("/qun.png");
    auto load = RemoteImageLoad::forUrl(url);
    // Asked again while it loads: the same loading, no second download.
    EXPECT_EQ(RemoteImageLoad::forUrl(url), load);
    ASSERT_TRUE(settled(load));
    EXPECT_EQ(load->state(), RemoteImageLoad::State::loaded);
    EXPECT_EQ(load->image().size(), QSize(4, 4));
    EXPECT_EQ(RemoteImageLoad::forUrl(url), load);
    EXPECT_EQ(server.requests("/qun.png"), 2);
}

TEST(AboutPage, ShowsTheCommunityImageOrItsAddress) {
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available);
        ImageLoadScope scope;
        FakeUpdateServer server;
        if (available) {
            server.serve("/qun.png", 200, pngBytes());
        }  // otherwise every request is a 404
        BaseUrlScope base(server.baseUrl());
        about::AboutPage page;
        page.resize(1100, 800);
        page.show();
        auto* card = page.findChild<about::AboutQrImageCard*>("aboutQrImageCard");
        ASSERT_NE(card, nullptr);
        const QString expected = available ? "aboutQrImage" : "aboutQrFailed";
        ASSERT_TRUE(waitFor([&] { return shownPart(card) == expected; })) << shownPart(card).toStdString();
        if (!available) {
            EXPECT_EQ(card->findChild<QLabel*>("aboutQrFailed")->text(), server.url("/qun.png"));
            EXPECT_EQ(server.requests("/qun.png"), 3);
            continue;
        }
        // The image covers the box.
        const QImage shown = card->grab().toImage();
        EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor(Qt::darkGreen));
        // A second visit shows it at once, without a new request.
        about::AboutPage second;
        auto* secondCard = second.findChild<about::AboutQrImageCard*>("aboutQrImageCard");
        EXPECT_EQ(shownPart(secondCard), "aboutQrImage");
        EXPECT_EQ(server.requests("/qun.png"), 1);
    }
}
