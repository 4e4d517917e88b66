// Pictures of the culture report form as the bench fills it: growth on, an organism and a
// count, a few sensitivities chosen and one antibiotic added; then the same form without growth.
//
//   culture_shot <folder>        writes <folder>/culture-growth.png and culture-no-growth.png

#include "bench/shots.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/features/results/culture_form.h"
#include "ui/src/common/form_field.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Matches the widget's type as well as its object name, at any depth, and gives null if either
// differs. The callers use the result at once, so each name below must exist in the form.
template <class W> W* named(QWidget* root, const QString& name) {
    return root->findChild<W*>(name);
}

// Replaces the field's whole text in one step; no key events are sent.
void type(QWidget* form, const QString& key, const QString& text) {
    named<zuvo::FormField>(form, key)->setText(text);
}

} // namespace

int main(int argc, char** argv) {
    bench::Shots shots(argc, argv, 600);
    shots.theme(kit::ColorScheme::Light);

    kit::RouteTable table;
    // The page the form opens over.
    table.routes.push_back({u"/lab-results/7"_s, [](const kit::PageContext&) -> QWidget* {
                                return new QLabel(u"results"_s);
                            }});
    kit::Router router(std::move(table), u"/lab-results/7"_s);
    kit::RouterView view(&router);
    view.resize(720, 1640);
    view.show();
    auto asked = zuvo::lab::askCulture(QPointer<kit::Router>(&router));
    shots.settle();
    // Taken after settling, once the form has replaced the results label as the current page;
    // before that it could be the label.
    QWidget* form = view.currentPage();

    type(form, u"test"_s, u"مزرعة بول Urine culture"_s);
    type(form, u"specimen"_s, u"بول منتصف التبول"_s);
    type(form, u"organism"_s, u"E. coli"_s);
    type(form, u"count"_s, u">100,000 CFU/mL"_s);
    named<QPlainTextEdit>(form, u"notes"_s)->setPlainText(u"العينة وصلت خلال ساعة."_s);
    // Each pair becomes a button name: row 0 with R clicks "antibiotic-0-R". The rows left out,
    // such as 2 to 4, keep their initial state.
    for (const auto& [row, part] :
         {std::pair{0, u"R"_s}, std::pair{1, u"S"_s}, std::pair{5, u"S"_s}, std::pair{7, u"I"_s},
          std::pair{9, u"R"_s}})
        named<QPushButton>(form, u"antibiotic-%1-%2"_s.arg(row).arg(part))->click();

    // "مضاد آخر", answered as the bench would.
    named<QPushButton>(form, u"addAntibioticButton"_s)->click();
    // The dialog is answered after the click has returned, so this relies on it opening without
    // blocking; the wait gives it time to become visible.
    shots.settle(300);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
            // The name goes in first, because confirming takes what the field holds.
            dialog->findChild<zuvo::FormField*>(u"name"_s)->setText(u"Colistin"_s);
            dialog->findChild<QPushButton*>(u"confirmButton"_s)->click();
        }
    shots.settle();
    // Rows count from 0, so the added antibiotic is expected as the 21st. The number has to follow
    // if the form's own list grows or shrinks, and the button exists only once the dialog's answer
    // has settled.
    named<QPushButton>(form, u"antibiotic-20-S"_s)->click();
    shots.settle();
    shots.save(&view, u"culture-growth"_s);

    // A click toggles the box, so this turns growth off only because it was on until now. The
    // entries made above are not cleared here.
    named<QCheckBox>(form, u"growth"_s)->click();
    // The form is shorter without growth. Resizing before the wait lets the layout finish before
    // the picture.
    view.resize(720, 760);
    shots.settle();
    shots.save(&view, u"culture-no-growth"_s);
    std::printf("written to %s\n", qPrintable(shots.folder));
    return 0;
}
