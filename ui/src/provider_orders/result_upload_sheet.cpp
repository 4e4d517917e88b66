/*
 * Collects a title and picked files for one order and uploads them as a result through the order
 * repository. The chosen files stay in memory in one list: pick() appends to it, the button on a
 * row removes from it, and redraw() then builds the rows again from it. upload() sends the list,
 * has the order data refreshed and closes the sheet with a code that the caller receives as a
 * bool. Both coroutines may outlast the widget, so after a wait they look at a guarded pointer
 * before they touch members.
 */
#include "ui/src/provider_orders/result_upload_sheet.h"

#include "core/src/api/upload_file.h"
#include "core/src/providers_orders.h"
#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "kit/platform/file_picker.h"
#include "kit/state/provider_container.h"
#include "kit/widgets/bottom_sheet.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/elided_label.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/result_upload_sheet_state.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace {

// The number the sheet closes with. sheetSent() compares it with sent, so any other result counts
// as "nothing was sent".
enum SheetResult { dismissed = 0, sent = 1 };

// Font and palette are copied, changed and set back, because a widget hands out its own only as
// constants.
void makeSmall(QLabel* label) {
    QFont small = label->font();
    small.setPixelSize(12);
    label->setFont(small);
    QPalette muted = label->palette();
    muted.setColor(QPalette::WindowText, mutedColor(label));
    label->setPalette(muted);
}

// The content of the sheet: its state lives and dies with it.
class ResultUploadSheet : public QWidget {
public:
    ResultUploadSheet(kit::BottomSheet* sheet, kit::ProviderContainer& container,
                      OrdersContext orders, Order order)
        : sheet_(sheet), container_(&container), orders_(std::move(orders)),
          order_(std::move(order)) {
        setObjectName(u"resultUploadSheet"_s);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 0, 20, 20);
        column->setSpacing(12);

        auto* heading = new QVBoxLayout;
        heading->setSpacing(4);
        QLabel* title = textLabel(u"رفع نتيجة"_s, u"sheetTitle"_s, this);
        QFont bold = title->font();
        bold.setPixelSize(18);
        bold.setWeight(QFont::Bold);
        title->setFont(bold);
        heading->addWidget(title);
        QLabel* subtitle = textLabel(u"ستُحفَظ في الملف الطبي للمريض وسيتمكن من الاطلاع عليها."_s,
                                     u"sheetSubtitle"_s, this);
        makeSmall(subtitle);
        heading->addWidget(subtitle);
        column->addLayout(heading);

        title_ = new FormField(FieldOptions{.key = u"title"_s,
                                            .label = u"عنوان النتيجة"_s,
                                            .maxLength = kResultTitleMaxLength,
                                            .counter = true},
                               this);
        title_->setText(resultDefaultTitle(order_));
        column->addWidget(title_);

        // An empty place between the title and the pick button; redraw() puts the file rows here.
        fileList_ = new QVBoxLayout;
        fileList_->setSpacing(8);
        column->addLayout(fileList_);

        pickButton_ = outlinedButton(QString(), u"pickFiles"_s, this);
        pickButton_->setIcon(icon(u"attach_file"_s, palette().color(QPalette::Highlight), 20));
        pickButton_->setIconSize(QSize(20, 20));
        // A click handler cannot wait for a task, so pick() runs detached and has to watch for the
        // end of this widget itself.
        connect(pickButton_, &QPushButton::clicked, this, [this] { kit::detach(pick()); });
        column->addWidget(pickButton_);

        QLabel* limits = textLabel(u"حتى 5 ملفات، والملف الواحد حتى 20 ميجا."_s, u"limits"_s, this);
        makeSmall(limits);
        column->addWidget(limits);

        send_ = new BusyButton(
            u"إرسال النتيجة للمريض"_s, [this] { return upload(); }, Colors::accent, this);
        send_->setObjectName(u"sendResult"_s);
        send_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(send_);

        // Needed even with no files yet: the pick button was made without a text and gets it here.
        redraw();
    }

private:
    // False as well once the sheet has been deleted, since the guarded pointer is null then.
    bool isOpen() const { return sheet_ && sheet_->isOpen(); }

    // Opens the file dialog, reads the chosen files into memory and appends them to files_ in one
    // step at the end. Until then they sit in a local list, so a failure halfway leaves the
    // earlier files as they were.
    QCoro::Task<> pick() {
        // With 3 files held, 5 - 3 leaves room for 2. The number still holds after the dialog: no
        // second choice can run meanwhile, and removing a row only makes more room.
        const qsizetype room = kResultMaxFiles - files_.size();
        if (room <= 0) {
            showInfo(this, u"الحد الأقصى 5 ملفات."_s);
            co_return;
        }
        if (picking_)
            co_return; // the dialog of the last press is still open
        picking_ = true;
        QPointer<ResultUploadSheet> self(this);
        const auto picker = container_->read(filePickerProvider);
        kit::FilePickRequest request;
        request.title = u"اختر ملفات النتيجة"_s;
        // The endings that uploadMediaType() can label correctly; jpg and jpeg both fall under its
        // JPEG default.
        request.extensions = QStringList{u"pdf"_s, u"jpg"_s, u"jpeg"_s, u"png"_s};
        request.multiple = true;
        QList<UploadFile> taken;
        bool failed = false;
        try {
            const QList<kit::PickedFile> chosen = co_await picker->pick(window(), request);
            // A refused file uses up its place too; files beyond the room go unmentioned.
            for (const kit::PickedFile& file : chosen.mid(0, room)) {
                QByteArray bytes;
                try {
                    bytes = co_await file.read(kResultMaxFileBytes);
                } catch (const kit::FileTooLargeError&) {
                    if (self && self->isOpen())
                        showInfo(self, ltr(file.name()) + u" أكبر من 20 ميجا."_s);
                    continue;
                }
                if (!self)
                    co_return;
                taken.append(UploadFile{file.name(), bytes, uploadMediaType(file.name())});
            }
        } catch (...) {
            // Only noted here; the message waits until the widget and the sheet are known to be
            // there still.
            failed = true;
        }
        if (!self)
            co_return;
        // Reset before the early returns below, on success and failure alike; otherwise the pick
        // button would stay dead after a failed choice.
        picking_ = false;
        if (!isOpen())
            co_return;
        if (failed) {
            // Whatever this choice had read goes with it.
            showInfo(this, u"تعذّر فتح الملفات. حاول مجددًا."_s);
            co_return;
        }
        if (taken.isEmpty())
            co_return;
        files_.append(taken);
        redraw();
    }

    // Checks the title, then the files, and stops at the first that is missing. After that it
    // uploads, refreshes the order data and closes the sheet, in that order.
    QCoro::Task<> upload() {
        if (title_->text().trimmed().isEmpty()) {
            showInfo(this, u"اكتب عنوان للنتيجة."_s);
            co_return;
        }
        if (files_.isEmpty()) {
            showInfo(this, u"اختر ملف النتيجة أولًا (PDF أو صورة)."_s);
            co_return;
        }
        // These locals live in the coroutine, so they can still be used after the upload when the
        // widget and its members may be gone.
        QPointer<ResultUploadSheet> self(this);
        const QPointer<kit::ProviderContainer> container(container_);
        const auto repository = orders_.orders;
        try {
            co_await repository->uploadResult(order_.id, files_, title_->text());
        } catch (...) {
            // The sheet stays open with its title and files, so the user can press send again.
            if (self && self->isOpen())
                showError(self, std::current_exception());
            co_return;
        }
        // Comes before the check of the widget: the result has been uploaded even if the sheet was
        // closed meanwhile, and the order data must show it.
        if (container)
            refreshProviderOrders(*container);
        if (!self || !self->isOpen())
            co_return;
        // This code is what turns the answer of showResultUploadSheet() into true.
        sheet_->done(sent);
        showInfo(this, u"تم إرسال النتيجة لملف المريض الطبي."_s);
    }

    // Throws all rows away and builds them anew, so the index held by each remove button matches
    // files_ again.
    void redraw() {
        while (QLayoutItem* item = fileList_->takeAt(0)) {
            if (QWidget* row = item->widget()) {
                // The remove button that asked for this may still be on the stack.
                row->hide();
                row->deleteLater();
            }
            // takeAt() hands the layout item over to the caller; the row widget is separate and is
            // deleted above.
            delete item;
        }
        for (qsizetype i = 0; i < files_.size(); ++i)
            fileList_->addWidget(fileRow(i));
        pickButton_->setText(files_.isEmpty() ? u"اختيار الملفات (PDF أو صور)"_s : u"إضافة ملف"_s);
    }

    QWidget* fileRow(qsizetype index) {
        const UploadFile& file = files_.at(index);
        auto* row = new QWidget(this);
        row->setObjectName(u"fileRow"_s);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        // Relies on the type set in pick(), so everything that is not a PDF gets the image icon.
        const bool pdf = file.mime == u"application/pdf"_s;
        line->addWidget(iconLabel(pdf ? u"picture_as_pdf"_s : u"image"_s, Colors::accent, 28, row));

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new ElidedLabel(file.name, row);
        name->setObjectName(u"fileName"_s);
        // File names are free text; one that contains tags must appear as written and not be
        // rendered as rich text.
        name->setTextFormat(Qt::PlainText);
        texts->addWidget(name);
        QLabel* size = textLabel(uploadSizeText(file.bytes.size()), u"fileSize"_s, row);
        size->setWordWrap(false);
        makeSmall(size);
        texts->addWidget(size);
        line->addLayout(texts, 1);

        auto* remove = new QToolButton(row);
        remove->setObjectName(u"removeFile"_s);
        remove->setAutoRaise(true);
        remove->setIcon(icon(u"close"_s, palette().color(QPalette::WindowText), 20));
        remove->setIconSize(QSize(20, 20));
        remove->setCursor(Qt::PointingHandCursor);
        // Captures the position and not the file. A replaced row lives on until the event loop
        // deletes it, so the position is checked against the present list.
        connect(remove, &QToolButton::clicked, this, [this, index] {
            if (index < files_.size())
                files_.removeAt(index);
            redraw();
        });
        line->addWidget(remove);
        return row;
    }

    QPointer<kit::BottomSheet> sheet_;
    // Outside the constructor's own run this is used by pick() before its first wait; upload()
    // takes a guarded copy for use after its wait.
    kit::ProviderContainer* container_;
    OrdersContext orders_;
    Order order_;
    QList<UploadFile> files_;
    // True from the opening of the dialog until its files have been read.
    bool picking_ = false;
    FormField* title_;
    QVBoxLayout* fileList_;
    QPushButton* pickButton_;
    BusyButton* send_;
};

QCoro::Task<bool> sheetSent(QPointer<kit::BottomSheet> sheet) {
    const int result = co_await kit::runSheet(sheet);
    co_return result == sent;
}

} // namespace

// Not a coroutine itself, so the container reference is used up before the wait begins and is
// never stored in a coroutine.
QCoro::Task<bool> showResultUploadSheet(QWidget* context, kit::ProviderContainer& container,
                                        OrdersContext orders, Order order) {
    // Built before anything is awaited; the coroutine holds only the sheet.
    auto* sheet = new kit::BottomSheet(
        context, kit::BottomSheet::Options{.fullHeight = true, .dragHandle = true});
    sheet->setContent(new ResultUploadSheet(sheet, container, std::move(orders), std::move(order)));
    return sheetSent(sheet);
}

} // namespace zuvo
