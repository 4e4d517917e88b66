#include "lab/main/app_look.h"

#include "core/src/theme/zuvo_theme.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/zuvo_style.h"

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
    // The style first: installing one resets the palette. Fonts and palette are set once here;
    // the style draws the theme's controls, so no style sheet is matched against every widget.
    application.setStyle(new ZuvoStyle(theme));
    application.setPalette(theme.palette);
    application.setFont(theme.text.bodyMedium);
    QFont buttons = theme.text.labelLarge;
    buttons.setWeight(QFont::DemiBold);
    application.setFont(buttons, "QPushButton");
}

} // namespace zuvo::lab
