#include "lab/main/lab_main.h"

#include "core/src/locations/egypt_locations.h"
#include "core/src/providers.h"
#include "kit/async/detach.h"
#include "kit/platform/color_scheme.h"
#include "kit/state/provider_container.h"
#include "lab/main/after_first_frame.h"
#include "lab/main/app_look.h"
#include "lab/main/lab_overrides.h"
#include "lab/main/zuvo_lab_app.h"
#include "lab/router/pages/session_pages.h"
#include "ui/src/common/icons.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include <unicode/uclean.h>

namespace zuvo::lab {

int labMain(QWidget* view) {
    // One container for the whole run, owned by the application object of Qt.
    auto* container = new kit::ProviderContainer(labOverrides(), qApp);
    // The first page waits on the stored token (none: the sign-in page). Its read starts first, in
    // the keychain's own thread, so that its round trips overlap the building of the application;
    // the session's restore takes its answer.
    container->read(secureStorageProvider)->readAhead(QString::fromUtf16(kLabTokenKey));
    // The system's light or dark setting, asked meanwhile: the first frame is drawn in it.
    std::future<std::unique_ptr<kit::ColorSchemeSource>> scheme =
        askColorScheme([] { return kit::systemColorScheme(); });
    prepareApplication(*qApp, QCoreApplication::applicationDirPath() + QStringLiteral(u"/data"));
    view->setLayoutDirection(Qt::RightToLeft);
    auto* app = new ZuvoLabApp(*container, scheme.get(), view);
    view->layout()->addWidget(app);
    // The page that the session lands on is drawn in the application's fonts and shows icons; the
    // font engines of these are built once per process: they are built while the token is read.
    // So is the sign-in page, which does not depend on what the read finds: built hidden and laid
    // out, it is the page "/login" shows; the session's answer is handled between two steps.
    const std::shared_ptr<LoginPageAhead> signIn = container->read(loginPageAheadProvider);
    whileLanding(*container, view->window(),
                 {[] { prepareFont(QApplication::font()); },
                  [] { prepareFont(QApplication::font("QPushButton")); },
                  // Every icon is first looked up in the icon font at 24 px.
                  [] { (void)icon(QStringLiteral(u"visibility"), Qt::black, 24).pixmap(24, 24); },
                  [container, view, signIn] { signIn->build(*container, view); },
                  [signIn] { signIn->layOut(); }});
    // Right after the first frame of the page the session lands on, which needs none of it (the
    // splash shown while the token is read does not count):
    // - a sign-in page built ahead that the session did not land on is let go;
    // - ICU's locale data (linked in) is initialised, so that the first formatted date is fast;
    // - the address forms start on the built-in table and nothing waits for the server's lists:
    //   their request starts, with the network back ends, TLS, certificates and the address
    //   look-up it brings.
    afterLandingFrame(*container, view->window(), [signIn] {
        signIn->drop();
        UErrorCode status = U_ZERO_ERROR;
        u_init(&status);
        kit::detach(EgyptLocations::refresh());
    });
    return 0;
}

} // namespace zuvo::lab
