// A list of 1,000 people drawn at a pixel ratio of 2 by the kit's painted avatar delegate: a
// third AI teammates with their faces, a third with remote pictures (already fetched and
// scaled), a third as initials. Measures one viewport frame, the whole list, and the whole list
// drawn as initials only, whose ratio says what pictures and faces cost over plain discs.
//   bench_avatar_rows --benchmark_min_time=1
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <benchmark/benchmark.h>

#include "ui/ui_test_support.h"
#include "models/profile.h"
#include "platform/app_fonts.h"
#include "support/async_runner.h"
#include "ui/avatar_row_delegate.h"
#include "ui/remote_image_store.h"
#include "ui/theme.h"

using namespace velmora;

namespace {

constexpr int kRows = 1000;
constexpr int kPictures = 50;
constexpr int kWidth = 360;
constexpr int kViewportRows = 20;
constexpr qreal kScale = 2;

struct Fixture {
    test::CountingServer server;
    QStandardItemModel rich;
    QStandardItemModel initials;
    AvatarRowDelegate delegate;

    Fixture() {
        for (int i = 0; i < kPictures; ++i)
            server.answer(QStringLiteral("/p%1.jpg").arg(i),
                          {200, test::encodedImage({256, 256}, QColor::fromHsv(i * 7 % 360, 120, 200), "JPG"), "image/jpeg"});
        for (int i = 0; i < kRows; ++i) {
            Profile p;
            p.id = QUuid::createUuid();
            p.email = QStringLiteral("person%1@example.com").arg(i);
            p.fullName = QStringLiteral("Person Number %1").arg(i);
            Profile plain = p;
            if (i % 3 == 0) p.kind = MemberKind::ai;
            if (i % 3 == 1) p.avatarUrl = server.url(QStringLiteral("/p%1.jpg").arg(i % kPictures)).toString();
            auto* item = new QStandardItem;
            item->setData(QVariant::fromValue(p), AvatarRowDelegate::profileRole);
            rich.appendRow(item);
            auto* bare = new QStandardItem;
            bare->setData(QVariant::fromValue(plain), AvatarRowDelegate::profileRole);
            initials.appendRow(bare);
        }
        // Fetch and scale every picture once, as a list on screen would have by now.
        RemoteImageStore& store = RemoteImageStore::shared();
        for (int i = 0; i < kPictures; ++i) test::run(store.image(server.url(QStringLiteral("/p%1.jpg").arg(i))));
        paint(rich, 0, kRows);
        const QSize side = QSize(int(AvatarRowDelegate::avatarSize * kScale), int(AvatarRowDelegate::avatarSize * kScale));
        test::runUntil([&] {
            for (int i = 0; i < kPictures; ++i)
                if (store.thumbnail(server.url(QStringLiteral("/p%1.jpg").arg(i)), side).isNull()) return false;
            return true;
        });
    }

    void paint(QStandardItemModel& model, int first, int count) {
        const int height = int(AvatarRowDelegate::rowHeight) * count;
        QImage image(QSize(kWidth, height) * kScale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kScale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        for (int row = 0; row < count; ++row) {
            option.rect = QRect(0, row * int(AvatarRowDelegate::rowHeight), kWidth, int(AvatarRowDelegate::rowHeight));
            delegate.paint(&painter, option, model.index(first + row, 0));
        }
    }
};

Fixture* fixture = nullptr;

void BM_ViewportFrame(benchmark::State& state) {
    int first = 0;
    for (auto _ : state) {
        fixture->paint(fixture->rich, first, kViewportRows);
        first = (first + kViewportRows) % (kRows - kViewportRows);
    }
}
BENCHMARK(BM_ViewportFrame)->Unit(benchmark::kMillisecond);

void BM_WholeList(benchmark::State& state) {
    for (auto _ : state) fixture->paint(fixture->rich, 0, kRows);
}
BENCHMARK(BM_WholeList)->Unit(benchmark::kMillisecond);

void BM_WholeListAsInitials(benchmark::State& state) {
    for (auto _ : state) fixture->paint(fixture->initials, 0, kRows);
}
BENCHMARK(BM_WholeListAsInitials)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installAppFont();
    Theme::shared();
    benchmark::Initialize(&argc, argv);
    Fixture f;
    fixture = &f;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture = nullptr;
    return 0;
}
