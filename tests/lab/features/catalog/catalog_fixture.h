#pragma once

#include "lab/features/catalog/lab_catalog_screen.h"
#include "tests/lab/features/lab_member_fixture.h"
#include "ui/src/common/busy_button.h"

#include <QtWidgets/QToolButton>

namespace zuvo::test {

// The catalogue of facility 12 pushed above "/" for a signed-in member of a role, against a
// stand-in server.
class CatalogFixture : public LabMemberPageFixture {
protected:
    static inline const QString testsPath = u"/provider/12/lab-tests"_s;
    static inline const QString starterPath = u"/provider/12/lab-tests/starter"_s;

    // Opens the page over answer (the catalogue's GET) and waits until it shows it.
    void openScreen(const char* role, Answer answer) {
        server().on(u"GET"_s, testsPath, std::move(answer));
        signIn(role);
        start();
        kit::ProviderContainer* c = &container();
        push([c](const kit::PageContext& page) -> QWidget* {
            return new lab::LabCatalogScreen(*c, page);
        });
        ASSERT_TRUE(waitUntil([&] {
            return list() || named<QWidget>(u"catalogEmpty"_s) || named<QWidget>(u"errorRetry"_s);
        }));
    }
    void openScreen(const char* role, const char* rows) {
        openScreen(role, Answer::json(json(rows)));
    }

    lab::LabCatalogScreen* screen() const { return qobject_cast<lab::LabCatalogScreen*>(page()); }
    lab::catalog::TestList* list() const { return screen() ? screen()->list() : nullptr; }
    BusyButton* addButton() const { return named<BusyButton>(u"addTestButton"_s); }
    QToolButton* starterButton() const { return named<QToolButton>(u"starterButton"_s); }
    static QString labelText(QWidget* root, const QString& name) {
        auto* label = root ? findByName<QLabel>(root, name) : nullptr;
        return label ? label->text() : QString();
    }
    QModelIndex rowIndex(int row) const {
        return list() ? list()->rows()->index(row) : QModelIndex();
    }
    // A click on the middle of the row's card, away from its bin.
    void tapRow(int row) {
        const QModelIndex index = rowIndex(row);
        ASSERT_TRUE(index.isValid());
        list()->scrollTo(index);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(index).center());
    }
    // A click where the row's bin is for a manager (its end, the left side).
    void tapBin(int row) {
        const QModelIndex index = rowIndex(row);
        ASSERT_TRUE(index.isValid());
        list()->scrollTo(index);
        const bool managing = list()->managing();
        list()->setManaging(true); // where the bin would be
        const QPoint at = list()->binOf(index).center();
        list()->setManaging(managing);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace zuvo::test
