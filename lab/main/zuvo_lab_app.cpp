#include "lab/main/zuvo_lab_app.h"

#include "kit/router/router.h"
#include "kit/state/provider_container.h"
#include "kit/widgets/router_view.h"
#include "lab/main/app_look.h"
#include "lab/router/router_provider.h"
#include "lab/session/session_provider.h"
#include "ui/src/push_gate/push_gate.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

ZuvoLabApp::ZuvoLabApp(kit::ProviderContainer& container,
                       std::unique_ptr<kit::ColorSchemeSource> scheme, QWidget* parent)
    : QWidget(parent), container_(container), scheme_(std::move(scheme)),
      view_(new kit::RouterView(container.read(routerProvider).get(), this)),
      gate_(new PushGate(
          container, view_, [this](const Json& data) { openFromPush(data); }, this)) {
    setObjectName(QStringLiteral("zuvoLabApp"));
    setWindowTitle(QStringLiteral(u"زوفو لاب"));
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(gate_);
    const auto follow = [this] {
        gate_->setActive(container_.read(sessionProvider).status == SessionStatus::signedIn);
    };
    signedIn_ = container.listen(sessionProvider, this, follow);
    follow();

    applyTheme(*qApp, scheme_->current());
    connect(scheme_.get(), &kit::ColorSchemeSource::changed, this,
            [](kit::ColorScheme now) { applyTheme(*qApp, now); });
}

ZuvoLabApp::~ZuvoLabApp() = default;

kit::ColorScheme ZuvoLabApp::colorScheme() const {
    return scheme_->current();
}

namespace {

// The value as text: a string as it stands, anything else as the JSON writes it.
QString textOf(const Json& value) {
    if (value.is_string())
        return toQString(value.get<std::string>());
    return toQString(value.dump());
}

// The non-null value under key, when the data is a map holding one.
const Json* present(const Json& data, const char* key) {
    if (!data.is_object())
        return nullptr;
    const auto found = data.find(key);
    if (found == data.end() || found->is_null())
        return nullptr;
    return &*found;
}

} // namespace

void ZuvoLabApp::openFromPush(const Json& data) {
    QString location = QStringLiteral("/");
    if (const Json* order = present(data, "order_id"))
        location = QStringLiteral("/orders/") + textOf(*order);
    else if (const Json* conversation = present(data, "conversation_id"))
        location = QStringLiteral("/chat/") + textOf(*conversation);
    container_.read(routerProvider)->go(location);
}

} // namespace zuvo::lab
