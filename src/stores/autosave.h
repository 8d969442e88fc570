#pragma once
// Saving edits as the user makes them, without a save button; screens show its `State`.
#include <QObject>
#include <QString>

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
};

}  // namespace velmora
