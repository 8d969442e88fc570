// Starting without a usable backend configuration: a clear message and exit status 1, never a
// crash.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/backend_setup.h"
#include "support/async_runner.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QString kHowToStart = u"Start Velmora with ./scripts/run.sh"_s;

TEST(BackendSetup, NamesWhatIsMissing) {
    struct Case {
        const char* name;
        std::optional<BackendConfig> config;
        const char* problem;  // the first line; none when the configuration is usable
    };
    const std::vector<Case> cases{
        {"nothing configured", std::nullopt, "Velmora has no backend to talk to."},
        {"not an address", BackendConfig{QUrl(u"not a url"_s, QUrl::StrictMode), u"key"_s},
         "The backend address is not an http or https address."},
        {"another scheme", BackendConfig{QUrl(u"ftp://backend.example"_s), u"key"_s},
         "The backend address \xE2\x80\x9C" "ftp://backend.example\xE2\x80\x9D is not an http or https address."},
        {"no key", BackendConfig{QUrl(u"https://backend.example"_s), {}},
         "The backend address is set, but not the backend's key."},
        {"usable", BackendConfig{QUrl(u"http://127.0.0.1:54321"_s), u"key"_s}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem = backendSetupProblem(c.config);
        ASSERT_EQ(problem.has_value(), c.problem != nullptr);
        if (!problem) continue;
        EXPECT_EQ(problem->section(u'\n', 0, 0), QString::fromUtf8(c.problem));
        EXPECT_TRUE(problem->contains(kHowToStart));
        EXPECT_TRUE(problem->contains(u"VELMORA_SUPABASE_URL and VELMORA_SUPABASE_ANON_KEY"_s));
    }
}

TEST(BackendSetup, RefusalShowsADialogAndWritesToStandardError) {
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        shown = box->windowTitle() + u'|' + box->text();
        box->accept();
    });
    testing::internal::CaptureStderr();
    const int status = refuseToStart(u"Velmora has no backend to talk to."_s);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(shown, u"Velmora cannot start|Velmora has no backend to talk to."_s);
    EXPECT_EQ(written.substr(0, written.find('\n') + 1), "Velmora has no backend to talk to.\n");
}

// The program itself: it says why and waits for the user instead of aborting.
TEST(BackendSetup, TheProgramExplainsInsteadOfCrashing) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"VELMORA_SUPABASE_URL", "VELMORA_SUPABASE_ANON_KEY", "VELMORA_LOCAL_BACKEND_FILE",
                             "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"TMPDIR"_s, home.path());
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(VELMORA_APP_BINARY), {});
    ASSERT_TRUE(app.waitForStarted());
    QByteArray err;
    const bool explained = test::runUntil(
        [&] {
            err += app.readAllStandardError();
            return err.contains("Velmora has no backend to talk to.") || app.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(explained);
    EXPECT_TRUE(err.contains("Velmora has no backend to talk to.")) << err.constData();
    EXPECT_TRUE(err.contains(kHowToStart.toUtf8()));
    EXPECT_EQ(app.state(), QProcess::Running) << "the dialog waits for the user";
    app.kill();
    app.waitForFinished();
}

}  // namespace
}  // namespace velmora
