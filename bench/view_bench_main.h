#pragma once
// main() of the benchmarks that draw task views: an offscreen application with the app's font
// and theme, and repositories over the recording transport, which answers at once, so reads a
// view starts (dependency marks, avatars) cost nothing measured.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "backend/backend_test_support.h"
#include "platform/app_fonts.h"
#include "repositories/repositories.h"
#include "ui/theme.h"

namespace velmora::bench {

inline int runViewBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installAppFont();
    Theme::shared();
    test::RecordingClient recording;
    Repositories::setCurrent(Repositories::on(recording.client));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Repositories::resetCurrent();
    return 0;
}

}  // namespace velmora::bench
