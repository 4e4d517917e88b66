#pragma once

#include "kit/state/subscription.h"

#include <QtCore/QObject>

namespace kit {
class ProviderContainer;
}

namespace zuvo::lab {

// The router's refresh signal: changed() after every new state of the laboratory's session.
class SessionRefresh : public QObject {
    Q_OBJECT

public:
    explicit SessionRefresh(kit::ProviderContainer& container, QObject* parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    kit::Subscription subscription_;
};

} // namespace zuvo::lab
