#pragma once

#include <QtCore/QObject>

namespace zuvo::test {

// A signal a test fires when it wants a pending operation to go on (the operation awaits opened()).
class Gate : public QObject {
    Q_OBJECT

public:
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

} // namespace zuvo::test
