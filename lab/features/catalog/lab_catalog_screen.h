#pragma once

#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "kit/state/provider_container.h"
#include "lab/features/catalog/catalog_list.h"
#endif

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <memory>

#include <optional>
#include <vector>

class QToolButton;

namespace zuvo {
class LabOfficeRepository;
}

namespace zuvo::lab {

namespace lab_screens {

// The selected facility's test catalogue, as its rows; dropped when no page watches it.
extern const kit::AsyncProvider<std::vector<LabTest>> testsProvider;

} // namespace lab_screens

// The laboratory's test catalogue ("labCatalogScreen"): every test with its ranges, price and
// critical limits. Owners and managers add tests (the floating button "تحليل"), add the starter
// set (the app bar's action), change a test (a click on its card) and delete one (the bin at
// the card's end, after a question); every other role only reads.
class LabCatalogScreen : public ScreenPage {
    Q_OBJECT

public:
    LabCatalogScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                     QWidget* parent = nullptr);

    // The add-or-edit form of row (none: a new test) and its save. Starts nothing while another
    // form or its save runs.
    void edit(std::optional<LabTest> row = std::nullopt);

    catalog::TestList* list() const { return list_; }

private:
    QWidget* build(const std::vector<LabTest>& rows);
    void applyAccess();
    bool canManage() const;
    void reload();
    // Marks the test busy in the list shown now and in any list a reload builds later.
    void setDeleting(qint64 key, bool deleting);
    // The repository of the facility selected now.
    std::shared_ptr<LabOfficeRepository> office() const;

    static QCoro::Task<> doEdit(QPointer<LabCatalogScreen> self, std::optional<LabTest> row);
    static QCoro::Task<> editAndSave(QPointer<LabCatalogScreen> self, std::optional<LabTest> row);
    static QCoro::Task<> remove(QPointer<LabCatalogScreen> self, catalog::TestRow row);
    static QCoro::Task<> addStarter(QPointer<LabCatalogScreen> self, QPointer<QToolButton> button);

    kit::ProviderContainer& container_;
    kit::Subscription session_;
    QToolButton* starter_;
    QPointer<catalog::TestList> list_;
    bool manage_ = false;
    bool editing_ = false;
    // The tests whose deletion runs, from the question to the end of its request: a reload may
    // build the list anew meanwhile.
    QSet<qint64> deleting_;
};

} // namespace zuvo::lab
