#pragma once

#include <QtCore/QObject>

namespace kit {

// Emits ended() exactly once, however many ways a wait can end (finished, destroyed, ...). A
// coroutine awaits ended(); keep the object alive in that coroutine so the resumption has a
// living receiver.
class OnceSignal : public QObject {
    Q_OBJECT
public:
    void end(int result) {
        if (ended_)
            return;
        ended_ = true;
        Q_EMIT ended(result);
    }
Q_SIGNALS:
    void ended(int result);

private:
    bool ended_ = false;
};

} // namespace kit
