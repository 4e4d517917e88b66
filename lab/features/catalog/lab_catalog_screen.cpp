/*
 * Shows the catalogue as a list that follows testsProvider, and runs the add, edit, delete and
 * starter-set actions against LabOfficeRepository. The actions are static coroutines that hold a
 * QPointer to the screen, since the page can be destroyed while a dialog or request is awaited;
 * they take the repository before the first dialog and check the pointer again afterwards. A
 * successful change invalidates the provider, and the new rows reach the page through the view's
 * updater or a new build. editing_ and deleting_ block a second form and a second deletion of the
 * same test, while applyAccess fits the controls to the session.
 */
#include "lab/features/catalog/lab_catalog_screen.h"

#include "core/src/providers.h"
#include "core/src/providers_office.h"
#include "core/src/repositories/lab_office_repository.h"
#include "kit/async/detach.h"
#include "lab/data/orders_context.h"
#include "lab/features/catalog/catalog_rules.h"
#include "lab/features/catalog/test_editor.h"
#include "lab/session/session_provider.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

using namespace Qt::Literals::StringLiterals;

namespace {

// A coroutine of its own, holding the repository for as long as the load runs.
QCoro::Task<std::vector<LabTest>> loadTests(std::shared_ptr<LabOfficeRepository> office) {
    co_return co_await office->tests();
}

} // namespace

namespace lab_screens {

const kit::AsyncProvider<std::vector<LabTest>> testsProvider{[](kit::Ref& ref) {
    return loadTests(ref.watch(labOfficeProvider(ref.watch(labIdProvider))));
}};

} // namespace lab_screens

LabCatalogScreen::LabCatalogScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                                   QWidget* parent)
    : ScreenPage(u"كتالوج التحاليل"_s, page, Leading::Back, parent), container_(container) {
    setObjectName(u"labCatalogScreen"_s);
    // The handlers keep a QPointer, which turns null when the screen is destroyed, so they can
    // test it before they touch the page.
    const QPointer<LabCatalogScreen> self(this);
    starter_ = addAction(u"playlist_add"_s, u"أضف التحاليل الشائعة"_s, u"starterButton"_s, [self] {
        if (!self || !self->starter_->isEnabled())
            return;
        // Disabled until the question and its request have ended: one starter set per press.
        self->starter_->setEnabled(false);
        kit::detach(addStarter(self, QPointer<QToolButton>(self->starter_)));
    });
    // The task is handed back to the button instead of being detached; doEdit counts on the button
    // being busy while its own action runs.
    setFloatingButton(u"تحليل"_s, u"add"_s, u"addTestButton"_s,
                      [self] { return doEdit(self, std::nullopt); });

    auto* view = AsyncView<std::vector<LabTest>>::watching(
        container, lab_screens::testsProvider,
        [this](const std::vector<LabTest>& rows) { return build(rows); }, this);
    // A reload changes the rows of the list on screen, which keeps its scroll position.
    view->setUpdater([](QWidget* shown, const std::vector<LabTest>& rows) {
        // Rows can be changed in place only when a list is on screen and the new catalogue is not
        // empty. Going to or from the empty text needs the other widget that build makes, so the
        // updater declines.
        auto* list = qobject_cast<catalog::TestList*>(shown);
        if (!list || rows.empty())
            return false;
        list->setRows(rows);
        return true;
    });
    setBody(view);

    session_ = container.listen(lab::sessionProvider, this, [this] { applyAccess(); });
    // The direct call sets the controls for the session as it is now; the listener covers later
    // changes. It has to come after starter_ and the floating button are created, since it uses
    // both, and it also corrects a list that was built while manage_ was still false.
    applyAccess();
}

bool LabCatalogScreen::canManage() const {
    const auto& membership = container_.read(lab::sessionProvider).membership;
    // No membership counts as no right to manage, which leaves the page read-only.
    return membership && access::ownerOrManager(*membership);
}

void LabCatalogScreen::applyAccess() {
    // The answer is kept in manage_ so that build can give it to a list made later.
    manage_ = canManage();
    starter_->setVisible(manage_);
    floatingButton()->setVisible(manage_);
    if (list_)
        list_->setManaging(manage_);
}

std::shared_ptr<LabOfficeRepository> LabCatalogScreen::office() const {
    return container_.read(labOfficeProvider(container_.read(labIdProvider)));
}

void LabCatalogScreen::reload() {
    container_.invalidate(lab_screens::testsProvider);
}

QWidget* LabCatalogScreen::build(const std::vector<LabTest>& rows) {
    if (rows.empty()) {
        auto* empty = new QWidget;
        empty->setObjectName(u"catalogEmpty"_s);
        auto* column = new QVBoxLayout(empty);
        QLabel* text = textLabel(u"الكتالوج فارغ. أضف التحاليل ونطاقاتها."_s, u"catalogEmptyText"_s,
                                 empty, {.color = mutedColor(empty)});
        text->setAlignment(Qt::AlignCenter);
        column->addStretch(1);
        column->addWidget(text);
        column->addStretch(1);
        return empty;
    }
    auto* list = new catalog::TestList;
    list->setBottomRoom(kFloatingRoom);
    list->setManaging(manage_);
    list->setRows(rows);
    // A new list knows nothing of the deletions under way, so their marks are copied from
    // deleting_; without this a reload would turn a busy bin active again.
    for (const qint64 key : std::as_const(deleting_))
        list->setDeleting(key, true);
    const QPointer<LabCatalogScreen> self(this);
    connect(list, &catalog::TestList::editRequested, this, [self](const catalog::TestRow& row) {
        // A row without an id cannot be sent back: it stays as it is.
        if (self && row.id && !self->editing_)
            kit::detach(doEdit(self, row.row));
    });
    connect(list, &catalog::TestList::deleteRequested, this, [self](const catalog::TestRow& row) {
        // remove inserts the key before its first await, so a second click on the same bin stops
        // here, while other tests can still be deleted.
        if (self && row.id && !self->deleting_.contains(row.key))
            kit::detach(remove(self, row));
    });
    list_ = list;
    return list;
}

void LabCatalogScreen::setDeleting(qint64 key, bool deleting) {
    if (deleting)
        deleting_.insert(key);
    else
        deleting_.remove(key);
    if (list_)
        list_->setDeleting(key, deleting);
}

void LabCatalogScreen::edit(std::optional<LabTest> row) {
    if (!editing_)
        kit::detach(doEdit(QPointer<LabCatalogScreen>(this), std::move(row)));
}

QCoro::Task<> LabCatalogScreen::doEdit(QPointer<LabCatalogScreen> self,
                                       std::optional<LabTest> row) {
    // No await lies between this check and the setting of editing_, so two starts cannot both get
    // through.
    if (!self || self->editing_)
        co_return;
    // One form and one save at a time, whichever control started it.
    self->editing_ = true;
    // An edit started from a card disables the floating button and enables it again at the end.
    // When that button started the form, its busy state already blocks it, so add is cleared and
    // neither step touches it.
    QPointer<BusyButton> add = self->floatingButton();
    if (add && add->isBusy())
        add = nullptr; // the button's own action: it is busy already
    if (add)
        add->setEnabled(false);
    // An exception must not leave this function early: editing_ would stay true and the page would
    // refuse every later form.
    try {
        co_await editAndSave(self, std::move(row));
    } catch (...) {
        // The form and its save report their own failures.
    }
    if (add)
        add->setEnabled(true);
    if (self)
        self->editing_ = false;
}

QCoro::Task<> LabCatalogScreen::editAndSave(QPointer<LabCatalogScreen> self,
                                            std::optional<LabTest> row) {
    // The facility whose catalogue the row came from, whatever happens while the form is open.
    const std::shared_ptr<LabOfficeRepository> office = self->office();
    const catalog::TestForm start = catalog::startingForm(row ? &*row : nullptr);
    const std::optional<catalog::TestForm> form = co_await catalog::askTest(self, start, !row);
    if (!self || !form)
        co_return;
    switch (catalog::checkForm(*form)) {
    case catalog::SaveCheck::Drop:
        co_return;
    case catalog::SaveCheck::NotANumber:
        showInfo(self, catalog::notANumberText());
        co_return;
    case catalog::SaveCheck::Send:
        break;
    }
    const std::optional<qint64> id = row ? row->id() : std::nullopt;
    LabTestChanges changes = catalog::testChanges(row ? &*row : nullptr, *form);
    // The failure is kept until self has been checked, since showError needs a live page. The
    // coroutine holds the repository itself, so the request does not depend on the page staying
    // open.
    std::exception_ptr failure;
    try {
        co_await office->saveTest(std::move(changes), id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        showError(self, failure);
        co_return;
    }
    self->reload();
}

// The row is taken by value because the coroutine runs on after the signal whose reference it came
// from.
QCoro::Task<> LabCatalogScreen::remove(QPointer<LabCatalogScreen> self, catalog::TestRow row) {
    if (!self || !row.id)
        co_return;
    const std::shared_ptr<LabOfficeRepository> office = self->office();
    self->setDeleting(row.key, true);
    const QString message = u"سيُحذف «"_s + rtl(row.row.name()) + u"» من الكتالوج نهائيًا."_s;
    const bool confirmed = co_await confirmDialog(self, message, u"حذف"_s, u"حذف التحليل؟"_s, true);
    std::exception_ptr failure;
    bool deleted = false;
    // If the page closed during the question, nothing is deleted, even after a yes.
    if (confirmed && self) {
        try {
            co_await office->deleteTest(*row.id);
            deleted = true;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    // A refusal, a failure and a success all pass here, so the bin works again; after a success
    // the mark is gone before the reload starts.
    self->setDeleting(row.key, false);
    if (failure)
        showError(self, failure);
    else if (deleted)
        self->reload();
}

QCoro::Task<> LabCatalogScreen::addStarter(QPointer<LabCatalogScreen> self,
                                           QPointer<QToolButton> button) {
    const QString message =
        u"سنضيف أكثر من 50 تحليلًا شائعًا بوحداتها ونطاقاتها للبالغين. يجب مراجعة كل نطاق على "
        u"أجهزتك وكيماوياتك وكتابة الأسعار. ما لديك لن يتغيّر."_s;
    if (!self)
        co_return;
    const auto office =
        self->container_.read(labOfficeProvider(self->container_.read(labIdProvider)));
    const bool confirmed =
        co_await confirmDialog(self, message, u"أضف"_s, u"كتالوج جاهز؟"_s, false);
    std::exception_ptr failure;
    std::optional<QString> added;
    if (confirmed && self) {
        try {
            added = co_await office->addStarterTests();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The button has its own QPointer and is enabled before the page is checked. This also runs
    // after a refusal or a failed request; otherwise the enabled check in the press handler would
    // block every later press.
    if (button)
        button->setEnabled(true);
    if (!self)
        co_return;
    if (failure) {
        showError(self, failure);
        co_return;
    }
    // After a refusal there is no count, so the page neither reloads nor reports anything.
    if (!added)
        co_return;
    self->reload();
    showInfo(self, u"أُضيف "_s + *added + u" تحليل. راجع النطاقات والأسعار."_s);
}

} // namespace zuvo::lab
