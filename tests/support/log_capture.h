#pragma once
// Collects the lines one log category writes at error level while it lives, so a test can say
// which line a failure left (and that it left only one).
#include <QMessageLogContext>
#include <QString>
#include <QStringList>

#include <utility>

namespace velmora::test {

class LogCapture {
public:
    // The full category name, "com.velmora.mac.cache" say.
    explicit LogCapture(QString category) {
        state().category = std::move(category);
        state().lines.clear();
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return state().lines; }
    void clear() { state().lines.clear(); }

private:
    struct State {
        QString category;
        QStringList lines;
    };
    static State& state() {
        static State captured;
        return captured;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtCriticalMsg && QLatin1StringView(context.category) == state().category) state().lines.append(message);
    }
    QtMessageHandler previous_;
};

}  // namespace velmora::test
