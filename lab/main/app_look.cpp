#include "lab/main/app_look.h"

#include "core/src/theme/zuvo_theme.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/zuvo_style.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QThread>
#include <QtCore/QTranslator>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QApplication>

#include <ctime>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zuvo::lab {

namespace {

// Without TZ the C library checks /etc/localtime on every conversion to local time: a file
// system call per date read or shown, tens of thousands for a long thread or list. Naming the
// same file keeps the system's zone and reads it once (a zone changed while the program runs
// counts from its next start).
void readLocalZoneOnce() {
#if defined(__GLIBC__)
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
#endif
}

// glibc raises its mmap threshold to the size of any mapped block freed, and its trim threshold
// to twice that: after one long answer (tens of MB) is read and freed, later blocks of that size
// come from the heap and freed memory is never given back, so a long inbox holds several times
// its bytes. Fixed thresholds keep large blocks mapped (returned on free) and trim the heap.
void keepAllocatorThresholds() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

} // namespace

void prepareApplication(QApplication& application, const QString& dataDir) {
    keepAllocatorThresholds();
    readLocalZoneOnce();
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

std::future<std::unique_ptr<kit::ColorSchemeSource>>
askColorScheme(std::function<std::unique_ptr<kit::ColorSchemeSource>()> make) {
    QThread* caller = QThread::currentThread();
    return std::async(std::launch::async, [caller, make = std::move(make)] {
        std::unique_ptr<kit::ColorSchemeSource> source = make();
        // Its changes are then delivered in the caller's event loop.
        source->moveToThread(caller);
        return source;
    });
}

void prepareFont(const QFont& font) {
    (void)QFontMetricsF(font).horizontalAdvance(
        QStringLiteral(u"أبجد هوز حطي كلمن سعفص قرشت ثخذ ضظغ ٠١٢٣٤٥٦٧٨٩ 0123456789 @."));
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
