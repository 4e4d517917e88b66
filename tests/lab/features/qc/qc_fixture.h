#pragma once

#include "lab/features/qc/lab_qc_screen.h"
#include "tests/lab/features/office_fixture.h"
#include "ui/src/common/busy_button.h"

#include <QtWidgets/QApplication>

namespace zuvo::test {

// The quality-control page pushed above "/" for a member of facility 12 (or a user without a
// selected membership), against a stand-in server.
class QcFixture : public OfficeFixture {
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
        ASSERT_TRUE(waitUntil(
            [&] { return named<QWidget>(u"qcList"_s) || named<QWidget>(u"errorRetry"_s); }));
    }

    // The runs as their rows show them; none when the list is not there.
    QList<lab::lab_qc_screen::RunRow> runRows() const {
        auto* list = named<RecordListView>(u"qcRunList"_s);
        auto* model = list ? dynamic_cast<lab::lab_qc_screen::RunModel*>(list->model()) : nullptr;
        return model ? model->records() : QList<lab::lab_qc_screen::RunRow>();
    }
    QList<BusyButton*> resolveButtons() const {
        return page() ? page()->findChildren<BusyButton*>(u"resolveButton"_s)
                      : QList<BusyButton*>();
    }
    BusyButton* recordButton() const { return named<BusyButton>(u"recordRunButton"_s); }
    bool recordIdle() const {
        return waitUntil([&] { return recordButton() && !recordButton()->isBusy(); });
    }
};

} // namespace zuvo::test
