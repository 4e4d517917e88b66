#pragma once

#include "ui/src/common/form_dialog.h"
#include "ui/src/common/screen_page.h"

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/stock/stock_data.h"
#endif

#include <QtCore/QPointer>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QPushButton;

namespace zuvo {

class ErrorLine;
class FormField;

// The sales leads ("crmScreen"): the totals, a status and a source filter, one painted row per
// lead that opens its sheet (contact, status, delete), the lead added by hand and the import of
// a lead file. Every change reloads every list and the totals.
class CrmScreen : public ScreenPage {
    Q_OBJECT

public:
    // Reloads the leads and their counts.
    void refresh();
    CrmScreen(kit::ProviderContainer& container, qint64 facilityId, bool canDelete,
              const kit::PageContext& page, QWidget* parent = nullptr);

    QString statusFilter() const { return status_; }
    QString sourceFilter() const { return source_; }

private:
    QWidget* chipStrip();
    void choose(bool status, const QString& value);
    void watchLeads();
    void openLead(qint64 leadId);
    void start(const QString& key, std::function<QCoro::Task<>()> action);
    static QCoro::Task<> leadSheet(QPointer<CrmScreen> self, CrmLead lead);
    static QCoro::Task<> addLead(QPointer<CrmScreen> self);
    static QCoro::Task<> importLeads(QPointer<CrmScreen> self);

    kit::ProviderContainer& container_;
    stock_data::Leads repo_;
    bool canDelete_;
    QString status_;
    QString source_;
    QList<QPushButton*> statusChips_;
    QList<QPushButton*> sourceChips_;
    AsyncView<QList<CrmLead>>* leads_;
};

namespace crm_screen {

// The labels of the statuses and the sources; a value outside the tables shows as sent.
QString statusLabel(const QString& status);
QString sourceLabel(const QString& source);
const QStringList& statuses();
const QStringList& sources();

// A lead as its row shows it.
qint64 leadKey(const CrmLead& lead);
OfficeRow leadRow(const CrmLead& lead);

// "إضافة عميل من إعلان": saves the lead itself; closes accepted once it is saved.
class LeadDialog : public FormDialog {
    Q_OBJECT

public:
    LeadDialog(stock_data::Leads repo, QWidget* parent = nullptr);

private:
    FormField* name_;
    FormField* phone_;
    QComboBox* source_;
    FormField* campaign_;
    FormField* notes_;
};

} // namespace crm_screen

} // namespace zuvo
