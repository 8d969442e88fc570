#pragma once
// Saving edits as the user makes them, without a save button. A screen hands over the write of
// every change; the write runs once the edits pause for 0.8 s, only the latest one, never two at
// once, and `state` says how it went (screens show it through SaveStatusView). Screens flush()
// when the edit ends so a waiting edit is written at once. On the GUI thread; times come from
// the injectable clock.
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

#include "foundation/cancellation.h"

namespace velmora {

class Autosave : public QObject {
    Q_OBJECT
public:
    // What an autosaving editor shows: nothing, a write running, the last write succeeded, or
    // the last write failed with the message the user is shown.
    struct State {
        enum class Kind { idle, saving, saved, failed };
        Kind kind = Kind::idle;
        QString message;  // only for `failed`

        static State idle() { return {}; }
        static State saving() { return {Kind::saving, {}}; }
        static State saved() { return {Kind::saved, {}}; }
        static State failed(QString message) { return {Kind::failed, std::move(message)}; }

        friend bool operator==(const State& a, const State& b) {
            return a.kind == b.kind && (a.kind != Kind::failed || a.message == b.message);
        }
    };
    // Saves the edit it was made for; fails by throwing.
    using Write = std::function<QCoro::Task<void>()>;

    static constexpr std::chrono::milliseconds delay{800};
    static constexpr std::chrono::milliseconds savedShownFor{2000};

    explicit Autosave(QObject* parent = nullptr);
    ~Autosave() override;

    const State& state() const { return state_; }
    bool isWriting() const { return isWriting_; }
    bool hasPending() const { return static_cast<bool>(pending_); }
    bool isTimerRunning() const { return timer_.has_value(); }

    // Replaces the waiting write and starts the 0.8 s wait again.
    void schedule(Write write);
    // Writes the waiting edit now (without waiting for it); nothing waiting: only stops the wait.
    void flush();
    // Drops the waiting edit and shows nothing; a write already running goes on.
    void cancel();

signals:
    void stateChanged();
    void pendingChanged();
    void isWritingChanged();

private:
    void setState(const State& state);
    void setWriting(bool writing);
    void stopTimer();
    static QCoro::Task<void> waitThenWrite(QPointer<Autosave> self, CancellationToken token);
    static QCoro::Task<void> writeSequence(QPointer<Autosave> self);
    static QCoro::Task<void> clearLater(QPointer<Autosave> self, CancellationToken token);

    State state_;
    Write pending_;
    std::optional<CancellationToken> timer_;
    std::optional<CancellationToken> clearTask_;
    bool isWriting_ = false;
};

}  // namespace velmora
