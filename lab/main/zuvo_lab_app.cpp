/*
 * Joins the router, the push gate, the session and the theme in one root widget. The router's view
 * sits inside the gate, and the gate fills the widget. Session changes switch the gate on or off,
 * scheme changes install the theme again, and a push message that the gate hands over becomes a
 * router location.
 */
#include "lab/main/zuvo_lab_app.h"

#include "core/src/models/push_target.h"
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

// view_ is declared before gate_, so it is already built when the gate takes it. The scheme must
// not be null: its current value is read below.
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
    // The listener covers later changes; this call sets the gate for the status the session has
    // now.
    follow();

    applyTheme(*qApp, scheme_->current());
    connect(scheme_.get(), &kit::ColorSchemeSource::changed, this,
            [](kit::ColorScheme now) { applyTheme(*qApp, now); });
}

ZuvoLabApp::~ZuvoLabApp() = default;

kit::ColorScheme ZuvoLabApp::colorScheme() const {
    return scheme_->current();
}

void ZuvoLabApp::openFromPush(const Json& data) {
    QString location = QStringLiteral("/");
    // Order 42 gives "/orders/42", conversation 7 gives "/chat/7", and any other kind keeps "/".
    const PushTarget target = pushTargetOf(data);
    if (target.kind == PushTarget::Kind::order)
        location = QStringLiteral("/orders/") + QString::number(target.id);
    else if (target.kind == PushTarget::Kind::conversation)
        location = QStringLiteral("/chat/") + QString::number(target.id);
    container_.read(routerProvider)->go(location);
}

} // namespace zuvo::lab
