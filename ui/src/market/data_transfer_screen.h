#pragma once

#include "ui/src/common/form_dialog.h"
#include "ui/src/common/screen_page.h"

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/market_office.h"
#include "core/src/repositories/data_transfer_repository.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/date_range_dialog.h"
#endif

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace kit {
class BottomSheet;
}

namespace zuvo {

// Export and import of the facility's data sets ("dataTransferScreen"): one card per set with
// its columns, the export with its format and period, and, for the sets that take one, the
// import in two passes (a dry run the server reports on, then the import once confirmed) and
// its template.
class DataTransferScreen : public ScreenPage {
    Q_OBJECT

public:
    DataTransferScreen(kit::ProviderContainer& container, qint64 facilityId,
                       const kit::PageContext& page, QWidget* parent = nullptr);

private:
    QWidget* buildList(const QList<DataSet>& sets);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
};

namespace data_transfer_screen {

// The largest file that is sent (10 MiB, itself included).
inline constexpr qint64 kMaxImportBytes = 10'485'760;

// The data sets of a facility, dropped when no screen watches them.
extern const kit::AsyncProviderFamily<QList<DataSet>, qint64> setsProvider;

// The headers joined by "، ", each required one followed by " *".
QString columnsLine(const QList<DataColumn>& columns);

// One data set: its label, its columns and its buttons.
class SetCard : public QFrame {
    Q_OBJECT

public:
    SetCard(kit::ProviderContainer& container, qint64 facilityId, DataSet set,
            QWidget* parent = nullptr);

private:
    static QCoro::Task<> exportSet(QPointer<SetCard> self);
    static QCoro::Task<> openTemplate(QPointer<SetCard> self);
    // Opens the link of the answer outside the application (web links only).
    static QCoro::Task<> openLink(QPointer<SetCard> self, kit::ProviderContainer* container,
                                  QCoro::Task<std::optional<QString>> request);
    // Both passes over the same bytes; the report once the import is saved, else empty.
    static QCoro::Task<QString> importFile(QPointer<SetCard> self, UploadFile file);

    kit::ProviderContainer& container_;
    std::shared_ptr<DataTransferRepository> repo_;
    DataSet set_;
};

// The export sheet's content: "تصدير " and the set's label, the format chips, the period of a
// dated set and "تحميل", which closes the sheet with kDownload.
class ExportSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDownload = 1;

    ExportSheet(kit::BottomSheet* sheet, kit::ProviderContainer& container, const DataSet& set);

    ExportChoice choice() const { return choice_; }

private:
    void showRange();
    static QCoro::Task<> pickRange(QPointer<ExportSheet> self);

    kit::ProviderContainer& container_;
    ExportChoice choice_;
    QLabel* rangeText_ = nullptr;
    QLabel* calendar_ = nullptr;
    QToolButton* clear_ = nullptr;
};

// "نتيجة المراجعة": the counts of the dry run and its first 50 errors; yes only through
// "احفظ N سطر", offered when N lines would be saved.
QCoro::Task<bool> askToSave(QWidget* context, ImportReview review);

} // namespace data_transfer_screen

} // namespace zuvo
