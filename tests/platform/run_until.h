#pragma once
#include <QEventLoop>
#include <QTimer>

namespace velmora::test {

// Runs the event loop until the condition holds or five seconds pass without it: replies from
// another process (the bus daemon) arrive in their own time. Returns the condition.
template <class F>
bool runUntil(F done) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    poll.callOnTimeout([&] {
        if (done()) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

}  // namespace velmora::test
