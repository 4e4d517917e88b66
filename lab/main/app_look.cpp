#include "lab/main/app_look.h"

#include "core/src/theme/zuvo_theme.h"
#include "ui/src/common/fonts.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>

namespace zuvo::lab {

void prepareApplication(QApplication& application, const QString& dataDir) {
    QApplication::setApplicationDisplayName(QStringLiteral(u"زوفو لاب"));
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    QApplication::setLayoutDirection(Qt::RightToLeft);

    // The toolkit's own texts (standard buttons, calendar, context menus) in Arabic.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Arabic, QLocale::Egypt), QStringLiteral(u"qtbase"),
                         QStringLiteral(u"_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;

    loadAppFonts(dataDir);
}

void applyTheme(QApplication& application, kit::ColorScheme scheme) {
    const ZuvoTheme theme =
        scheme == kit::ColorScheme::Dark ? ZuvoTheme::dark() : ZuvoTheme::light();
    application.setPalette(theme.palette);
    application.setFont(theme.text.bodyMedium);
    application.setStyleSheet(theme.styleSheet);
}

} // namespace zuvo::lab
