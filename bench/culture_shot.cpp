// Pictures of the culture report form as the bench fills it: growth on, an organism and a
// count, a few sensitivities chosen and one antibiotic added; then the same form without growth.
//
//   culture_shot <folder>        writes <folder>/culture-growth.png and culture-no-growth.png

#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/features/results/culture_form.h"
#include "lab/main/app_look.h"
#include "ui/src/common/form_field.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void settle(int ms = 600) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

template <class W> W* named(QWidget* root, const QString& name) {
    return root->findChild<W*>(name);
}

void type(QWidget* form, const QString& key, const QString& text) {
    named<zuvo::FormField>(form, key)->setText(text);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"shots"_s;
    QDir().mkpath(folder);
    zuvo::lab::prepareApplication(app, QCoreApplication::applicationDirPath() + u"/data"_s);
    zuvo::lab::applyTheme(app, kit::ColorScheme::Light);

    kit::RouteTable table;
    table.routes.push_back({u"/lab-results/7"_s, [](const kit::PageContext&) -> QWidget* {
                                return new QLabel(u"results"_s);
                            }});
    kit::Router router(std::move(table), u"/lab-results/7"_s);
    kit::RouterView view(&router);
    view.resize(720, 1640);
    view.show();
    auto asked = zuvo::lab::askCulture(QPointer<kit::Router>(&router));
    settle();
    QWidget* form = view.currentPage();

    type(form, u"test"_s, u"مزرعة بول Urine culture"_s);
    type(form, u"specimen"_s, u"بول منتصف التبول"_s);
    type(form, u"organism"_s, u"E. coli"_s);
    type(form, u"count"_s, u">100,000 CFU/mL"_s);
    named<QPlainTextEdit>(form, u"notes"_s)->setPlainText(u"العينة وصلت خلال ساعة."_s);
    for (const auto& [row, part] :
         {std::pair{0, u"R"_s}, std::pair{1, u"S"_s}, std::pair{5, u"S"_s}, std::pair{7, u"I"_s},
          std::pair{9, u"R"_s}})
        named<QPushButton>(form, u"antibiotic-%1-%2"_s.arg(row).arg(part))->click();

    // "مضاد آخر", answered as the bench would.
    named<QPushButton>(form, u"addAntibioticButton"_s)->click();
    settle(300);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
            dialog->findChild<zuvo::FormField*>(u"name"_s)->setText(u"Colistin"_s);
            dialog->findChild<QPushButton*>(u"confirmButton"_s)->click();
        }
    settle();
    named<QPushButton>(form, u"antibiotic-20-S"_s)->click();
    settle();
    view.grab().save(folder + u"/culture-growth.png"_s);

    named<QCheckBox>(form, u"growth"_s)->click();
    view.resize(720, 760);
    settle();
    view.grab().save(folder + u"/culture-no-growth.png"_s);
    std::printf("written to %s\n", qPrintable(folder));
    return 0;
}
