#pragma once

#include "lab/features/qc/lab_qc_screen.h"
#include "tests/lab/features/lab_member_fixture.h"
#include "ui/src/common/busy_button.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

namespace zuvo::test {

// The quality-control page pushed above "/" for a member of facility 12 (or a user without a
// selected membership), against a stand-in server.
class QcFixture : public LabMemberPageFixture {
protected:
    static inline const QString overviewPath = u"/provider/12/lab-qc"_s;
    static inline const QString testsPath = u"/provider/12/lab-tests"_s;

    QcFixture() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // Shows the page with this overview and waits for its list (or its error).
    void open(const char* role, const char* overview, QString path = overviewPath) {
        server().on(get, path, Answer::json(json(overview)));
        signIn(role);
        start();
        kit::ProviderContainer* c = &container();
        push([c](const kit::PageContext& page) { return new lab::LabQcScreen(*c, page); });
        // A page of thousands of rows takes seconds to build under the sanitizers on a busy
        // machine: the wait ends as soon as it is there.
        ASSERT_TRUE(waitUntil(
            [&] { return named<QWidget>(u"qcList"_s) || named<QWidget>(u"errorRetry"_s); },
            std::chrono::seconds(30)));
    }

    // The runs as their rows show them; none when the list is not there.
    QList<lab::lab_qc_screen::RunRow> runRows() const {
        auto* list = named<RecordListView>(u"qcRunList"_s);
        auto* model = list ? dynamic_cast<lab::lab_qc_screen::RunModel*>(list->model()) : nullptr;
        return model ? model->records() : QList<lab::lab_qc_screen::RunRow>();
    }
    lab::lab_qc_screen::ResolveList* resolveList() const {
        return named<lab::lab_qc_screen::ResolveList>(u"qcResolveList"_s);
    }
    // The resolve rows as they show; none when the list is not there.
    QList<lab::lab_qc_screen::ResolveRow> resolveRows() const {
        auto* list = resolveList();
        return list ? list->rows()->records() : QList<lab::lab_qc_screen::ResolveRow>();
    }
    // The button over the painted "اتصلّح" of a row, which is made the current one; null when
    // the row has none.
    QAbstractButton* resolveAction(int row) const {
        auto* list = resolveList();
        if (!list || row >= list->rows()->rowCount())
            return nullptr;
        list->setCurrentIndex(list->rows()->index(row));
        auto* action = list->findChild<QAbstractButton*>(u"qcResolveAction"_s);
        return action && action->isVisible() ? action : nullptr;
    }
    // Whether the row's "اتصلّح" can be pressed now.
    bool resolvable(int row) const {
        QAbstractButton* action = resolveAction(row);
        return action && action->isEnabled();
    }
    // Clicks (or double-clicks) the painted "اتصلّح" of a row as the mouse does.
    bool clickResolve(int row, bool twice = false) const {
        auto* list = resolveList();
        if (!list || row >= list->rows()->rowCount())
            return false;
        // Once the rows are laid out.
        QRect button;
        if (!waitUntil([&] {
                button = list->buttonOf(list->rows()->index(row));
                return !button.isEmpty() && list->viewport()->rect().contains(button);
            }))
            return false;
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, button.center());
        else
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
        return true;
    }
    BusyButton* recordButton() const { return named<BusyButton>(u"recordRunButton"_s); }
    bool recordIdle() const {
        return waitUntil([&] { return recordButton() && !recordButton()->isBusy(); });
    }
};

} // namespace zuvo::test
