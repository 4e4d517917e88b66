#pragma once

#include "kit/router/router.h"
#include "kit/state/provider_container.h"

#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace zuvo::lab {

// Stand-in until the staff shell lands: shows the branches' body and nothing else.
class ShellScreen : public QWidget {
public:
    ShellScreen(kit::ProviderContainer& /*container*/, kit::ShellHandle* /*shell*/, QWidget* body,
                QWidget* parent = nullptr)
        : QWidget(parent) {
        setObjectName(QStringLiteral("shellScreen"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(body);
    }
};

} // namespace zuvo::lab
