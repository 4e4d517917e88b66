/*
 * Turns one order into the cards of the order page. Builders open a framed card, give it a column
 * through cardColumn and append rows, leaving out optional ones for which the order has no data.
 * The helpers iconRow, line and wrapped share row layout and object naming, while OrderWording
 * supplies texts, icons and the accent that depend on the facility type. The order is read while a
 * card is being built, so a changed order needs new cards. Presses leave through the callbacks
 * passed in, which are moved into the connections or the button that uses them.
 */
#include "ui/src/provider_orders/order_cards.h"

#include "core/src/fmt/fmt.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/order_maps.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/countdown_text.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/tap_card.h"
#include "ui/src/common/zuvo_style.h"
#include "ui/src/provider_orders/auth_file_tile.h"
#include "ui/src/provider_orders/auth_image.h"
#include "ui/src/provider_orders/order_actions.h"
#include "ui/src/provider_orders/order_status.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zuvo::order_screen {

bool inHand(const Order& order) {
    return order.inHand();
}

namespace {

// The delivery fee doubles as the sign that the order goes to the patient. quoteCard asks
// hasDeliveryFee for its fee line and deliveryCard asks this for its icon and address, so the two
// cards agree.
bool comesToPatient(const Order& order) {
    return order.hasDeliveryFee();
}

} // namespace

namespace {

// Constructing the layout with the frame installs it there, and a widget takes only one layout, so
// call this once per frame and add further rows to the returned column.
QVBoxLayout* cardColumn(QFrame* frame) {
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    return column;
}

} // namespace

namespace {

// An icon at the start and, beside it, a line and an optional second line under it.
QWidget* iconRow(const QString& iconName, const QColor& colour, const QString& first,
                 const QString& second, const QString& objectName, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(iconLabel(iconName, colour, 22, row), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    // Child names are built from the row's own name: a row called "address" holds "addressText"
    // and "addressDetail". Renaming a row therefore renames its labels too.
    lines->addWidget(textLabel(first, objectName + u"Text"_s, row));
    // An empty second text makes no label at all, so callers can pass an empty QString for a
    // one-line row without leaving a gap under the first line.
    if (!second.isEmpty())
        lines->addWidget(mutedText(second, objectName + u"Detail"_s, row));
    layout->addLayout(lines, 1);
    return row;
}

} // namespace

QWidget* header(const Order& order, QWidget* parent) {
    QFrame* frame = card(u"orderHeader"_s, parent);
    QVBoxLayout* column = cardColumn(frame);
    auto* top = new QHBoxLayout;
    // The stretch of 1 gives the code all the free width, which pushes the status chip to the far
    // end of the row.
    top->addWidget(textLabel(u"طلب "_s + ltr(order.code), u"orderCode"_s, frame,
                             {.pixelSize = 20, .weight = QFont::Bold}),
                   1);
    top->addWidget(new OrderStatusChip(order, frame), 0, Qt::AlignTop);
    column->addLayout(top);
    if (order.createdAt)
        column->addWidget(mutedText(Fmt::dateTime(*order.createdAt), u"orderCreatedAt"_s, frame));

    // A copy of the frame's own font with only the weight changed, so both countdowns keep the
    // family and size of the surrounding text.
    QFont emphasised = frame->font();
    emphasised.setWeight(QFont::DemiBold);
    // The reply deadline matters only until the order is priced. An order that has left pending
    // may still carry respondBy, so the status is tested as well as the date.
    if (order.status == OrderStatus::pending && order.respondBy) {
        auto* countdown =
            new CountdownText(*order.respondBy, u"مهلة التسعير:"_s,
                              u"انتهت المهلة، سيُلغى تلقائيًا"_s, emphasised, Colors::warning, frame);
        countdown->setObjectName(u"replyCountdown"_s);
        column->addWidget(countdown);
    }
    // The same pairing for the offer: its expiry is counted down only while the order is quoted,
    // and an order without quoteExpiresAt gets no countdown.
    if (order.isQuoted() && order.quoteExpiresAt) {
        auto* countdown = new CountdownText(*order.quoteExpiresAt, u"العرض صالح لـ"_s,
                                            u"العرض انتهى"_s, emphasised, Colors::orange, frame);
        countdown->setObjectName(u"quoteCountdown"_s);
        column->addWidget(countdown);
    }
    return frame;
}

// The phone row, and with it the copy button, exists only when the order has a contact phone. In
// that case copy must hold a callable, because the click handler calls it without testing it.
QWidget* patientCard(const Order& order, std::function<void(QString)> copy, QWidget* parent) {
    const OrderWording wording = OrderWording::of(order.type);
    QFrame* frame = card(u"patientCard"_s, parent);
    QVBoxLayout* column = cardColumn(frame);

    auto* who = new QHBoxLayout;
    who->setSpacing(12);
    auto* avatar = iconLabel(u"person"_s, wording.accent(), 26, frame);
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    // The accent at 12 percent opacity tints the background behind the full-strength icon. The
    // radius of 20 is half of the fixed 40 by 40 size, which makes the panel a circle; change the
    // two together.
    QColor fill = wording.accent();
    fill.setAlphaF(0.12f);
    setPanelLook(avatar, {.fill = fill, .radius = 20});
    who->addWidget(avatar, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    // An order without a patient and a patient without a name both end as an empty string here, so
    // a single test below covers both with the general word for a patient.
    const QString name = order.patient ? order.patient->name : QString();
    lines->addWidget(textLabel(name.isEmpty() ? u"مريض"_s : name, u"patientName"_s, frame,
                               {.weight = QFont::Bold}));
    if (const QString summary = order.patient ? order.patient->summary() : QString();
        !summary.isEmpty())
        lines->addWidget(mutedText(summary, u"patientSummary"_s, frame));
    who->addLayout(lines, 1);
    column->addLayout(who);

    // value_or folds a missing phone into an empty one, so either leaves the whole row out.
    const QString phone = order.contactPhone.value_or(QString());
    if (!phone.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(iconLabel(u"phone"_s, wording.accent(), 20, frame));
        row->addWidget(textLabel(u"موبايل المريض"_s, u"phoneLabel"_s, frame));
        QLabel* number = textLabel(phone, u"patientPhone"_s, frame, {.weight = QFont::DemiBold});
        // The number must stay on one line and read from left to right inside the right-to-left
        // page. Mouse selection lets it be copied by hand as well as with the button.
        number->setWordWrap(false);
        number->setLayoutDirection(Qt::LeftToRight);
        number->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(number);
        row->addStretch(1);
        QToolButton* button = iconButton(u"content_copy"_s, u"نسخ"_s, u"copyPhoneButton"_s, frame,
                                         18, mutedColor(frame));
        // The handler owns its copies of the callback and the phone, since the order reference may
        // be gone by the time of a click. With the button as context, the connection ends when the
        // button is destroyed.
        QObject::connect(button, &QToolButton::clicked, button,
                         [copy = std::move(copy), phone] { copy(phone); });
        row->addWidget(button);
        column->addLayout(row);
    }
    return frame;
}

// Radiology is tested before isLab, so a radiology order gets its own title whatever isLab
// answers. Anything that is neither falls through to the prescription title.
QString prescriptionTitle(const Order& order) {
    if (order.type == FacilityType::radiology)
        return u"طلب أشعة إلكتروني"_s;
    if (order.isLab())
        return u"طلب تحاليل إلكتروني"_s;
    return u"وصفة إلكترونية"_s;
}

// Tests whether a price is present, not how large it is: an item priced at 0 counts. An order
// without items gives false.
bool anyPriced(const Order& order) {
    return std::any_of(order.items.begin(), order.items.end(),
                       [](const OrderItem& item) { return item.unitPrice.has_value(); });
}

namespace {

// Callers skip this when they have no tiles, so an empty holder never takes up space in a card.
// The object name goes on the holder, not on the tiles.
QWidget* wrapped(const QList<QWidget*>& tiles, const QString& objectName, QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(objectName);
    auto* flow = new FlowLayout(holder, 8);
    for (QWidget* tile : tiles)
        flow->addWidget(tile);
    return holder;
}

} // namespace

// The result can be nullptr, so callers must test it before adding it to a layout. The photos and
// the remaining lines are gathered first, because the hint for an empty request depends on both.
QWidget* requestCard(kit::ProviderContainer& container, const Order& order,
                     const OrderWording& wording, QWidget* parent) {
    QFrame* frame = card(u"requestCard"_s, parent);
    QVBoxLayout* column = cardColumn(frame);

    QList<OrderAttachment> photos;
    for (const OrderAttachment& a : order.attachments) {
        // An attachment without a MIME type reads as an empty string and is left out, as is any
        // type that does not start with "image/".
        if (a.mime.value_or(QString()).startsWith(u"image/"))
            photos.append(a);
    }
    if (!photos.isEmpty()) {
        column->addWidget(
            textLabel(wording.photosTitle(), u"photosTitle"_s, frame, {.weight = QFont::DemiBold}));
        QList<QWidget*> tiles;
        for (const OrderAttachment& photo : photos)
            tiles.append(new AuthImage(container, photo.id, 120, frame));
        column->addWidget(wrapped(tiles, u"requestPhotos"_s, frame));
    }

    // Once the order has items, its priced ones belong to the quote: only the others are still
    // asked for. The lines as the patient wrote them stand in only for an order without items.
    QList<OrderLine> lines;
    // With items A priced at 50 and B unpriced, only B is listed. With both priced the list stays
    // empty, and requestItems does not come back because order.items is not empty.
    for (const OrderItem& item : order.items) {
        if (!item.unitPrice)
            lines.append(OrderLine{item.name, item.quantity});
    }
    if (order.items.isEmpty())
        lines = order.requestItems;
    if (!lines.isEmpty()) {
        column->addWidget(
            textLabel(wording.itemsTitle(), u"itemsTitle"_s, frame, {.weight = QFont::DemiBold}));
        for (const OrderLine& requested : lines) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(iconLabel(wording.itemIcon(), wording.accent(), 18, frame));
            QString name = requested.name;
            // Laboratory lines show the name alone. Other kinds always add the quantity, so a
            // single piece reads "× 1", unlike quoteRowText, which shows it only from 2 upwards.
            if (!wording.isLab())
                name = rtl(name) + u" × "_s + QString::number(requested.quantity);
            row->addWidget(textLabel(name, u"requestLine"_s, frame), 1);
            column->addLayout(row);
        }
    }

    // No photos and no lines can also mean that every item has been priced. The anyPriced test
    // keeps this hint away from such an order, which did have written items.
    if (photos.isEmpty() && lines.isEmpty() && !anyPriced(order))
        column->addWidget(textLabel(u"الطلب بلا أصناف مكتوبة ولا صور. راجع الملاحظات."_s,
                                    u"emptyRequest"_s, frame));
    if (const QString notes = order.notes.value_or(QString()); !notes.isEmpty())
        column->addWidget(textLabel(u"ملاحظات المريض: "_s + rtl(notes), u"patientNotes"_s, frame));
    // This row does not depend on the order having other content, so for a wording with
    // substitutes the card is never empty and the nullptr branch below is not reached.
    if (wording.hasSubstitutes()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(iconLabel(u"swap_horiz"_s, Colors::warning, 18, frame));
        row->addWidget(
            textLabel(wording.substituteText(order.substitutes), u"substitutes"_s, frame), 1);
        column->addLayout(row);
    }
    if (column->isEmpty()) {
        // Every line went into the quote and there is nothing else: no empty card.
        delete frame;
        return nullptr;
    }
    return frame;
}

QWidget* prepaymentCard(const Order& order, QWidget* parent) {
    QFrame* frame = card(u"prepaymentCard"_s, parent);
    QVBoxLayout* column = cardColumn(frame);
    // A missing total is passed on as 0, so the payment line can be built before the order has a
    // price.
    column->addWidget(
        iconRow(u"payments"_s, Colors::success, u"الدفع المقدّم"_s,
                paymentLine(order.paidAmount, order.pendingAmount, order.total.value_or(0)),
                u"prepayment"_s, frame));
    return frame;
}

namespace {

// A label taking the free width and a value at the end.
QWidget* line(const QString& label, const QString& value, bool emphasised,
              const QString& objectName, QWidget* parent) {
    // The row's name again prefixes its labels: "totalLine" gives "totalLineLabel" and
    // "totalLineValue". Emphasis changes size and weight together, 16 and bold against 14 and
    // normal.
    auto* row = new QWidget(parent);
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const int size = emphasised ? 16 : 14;
    const QFont::Weight weight = emphasised ? QFont::Bold : QFont::Normal;
    layout->addWidget(
        textLabel(label, objectName + u"Label"_s, row, {.pixelSize = size, .weight = weight}), 1);
    QLabel* amount =
        textLabel(value, objectName + u"Value"_s, row, {.pixelSize = size, .weight = weight});
    // The amount stays on one line, so when space is short it is the stretched label that gives
    // way.
    amount->setWordWrap(false);
    layout->addWidget(amount);
    return row;
}

} // namespace

namespace {

// The marks add up in a fixed order after the name: quantity, substitute, not available, removed
// by the patient. A substitute with quantity 2 that the patient removed carries three of them, and
// a plain single item shows only its name.
QString quoteRowText(const OrderItem& item, const OrderWording& wording) {
    QString row = rtl(item.name);
    if (item.quantity >= 2)
        row += u" × "_s + QString::number(item.quantity);
    if (item.isSubstitute)
        row += u" (بديل)"_s;
    if (!item.available)
        row += u" (غير "_s + (wording.isLab() ? u"متاح"_s : u"متوفر"_s) + u")"_s;
    if (item.removedByPatient)
        row += u" (شاله المريض)"_s;
    return row;
}

} // namespace

QWidget* quoteCard(const Order& order, const OrderWording& wording, QWidget* parent) {
    QFrame* frame = card(u"quoteCard"_s, parent);
    QVBoxLayout* column = cardColumn(frame);
    for (const OrderItem& item : order.items) {
        // Either reason takes the item out of the offer. Its row stays so that the quote remains
        // complete to read, but it is struck through, greyed and shown without an amount.
        const bool out = !item.available || item.removedByPatient;
        auto* row = new QWidget(frame);
        row->setObjectName(u"quoteRow"_s);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel* name = textLabel(quoteRowText(item, wording), u"quoteRowText"_s, row);
        if (out) {
            // font() and palette() hand out values to copy and change, so each has to be set back
            // on the label to take effect.
            QFont struck = name->font();
            struck.setStrikeOut(true);
            name->setFont(struck);
            QPalette p = name->palette();
            p.setColor(QPalette::WindowText, mutedColor(row));
            name->setPalette(p);
        }
        layout->addWidget(name, 1);
        if (!out) {
            QLabel* amount = textLabel(Fmt::money(item.lineTotal), u"quoteRowAmount"_s, row);
            amount->setWordWrap(false);
            layout->addWidget(amount);
        }
        column->addWidget(row);
    }
    column->addWidget(divider(frame));
    if (order.hasDeliveryFee())
        column->addWidget(
            line(wording.feeLabel(), Fmt::money(order.deliveryFee), false, u"feeLine"_s, frame));
    // The total is the order's own figure, not a sum of the rows above, and a missing one is shown
    // as 0. A change to which rows show an amount therefore does not alter it.
    column->addWidget(line(u"الإجمالي (نقدًا)"_s, Fmt::money(order.total.value_or(0)), true,
                           u"totalLine"_s, frame));
    if (const QString note = order.providerNote.value_or(QString()); !note.isEmpty())
        column->addWidget(textLabel(u"ملاحظتك: "_s + rtl(note), u"providerNote"_s, frame));
    return frame;
}

namespace {

// Comparing an empty optional with a status is simply false, so an order without a contract
// decision falls through to the empty string.
QString contractWord(const std::optional<ContractStatus>& status) {
    if (status == ContractStatus::accepted)
        return u"قُبل التعاقد"_s;
    if (status == ContractStatus::rejected)
        return u"لم يُقبل التعاقد"_s;
    if (status == ContractStatus::pending)
        return u"بانتظار مراجعة التعاقد"_s;
    return {};
}

} // namespace

// The order must have a contract: the optional is dereferenced without a test, so callers check it
// first. The insurance cards go into the outer section, below the framed card and not inside it.
QWidget* contractSection(kit::ProviderContainer& container, const Order& order, QWidget* parent) {
    const OrderContract contract = OrderContract::fromJson(*order.contract);
    auto* section = new QWidget(parent);
    section->setObjectName(u"contractSection"_s);
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->setSpacing(8);

    QFrame* frame = card(u"contractCard"_s, section);
    QVBoxLayout* column = cardColumn(frame);
    QStringList details;
    QString member = u"رقم العضوية "_s + ltr(contract.memberNo);
    if (const QString grade = contract.grade.value_or(QString()); !grade.isEmpty())
        member += u" · "_s + rtl(grade);
    details.append(member);
    // The split between company and patient appears only once the company pays something. With a
    // companyShare of 80 and patientPays of 20 both amounts go on one line; a missing patientPays
    // counts as 0.
    if (order.companyShare > 0)
        details.append(u"على التعاقد "_s + Fmt::money(order.companyShare) + u" · على المريض "_s +
                       Fmt::money(order.patientPays.value_or(0)));
    if (!contract.note.isEmpty())
        details.append(contract.note);
    // The details become one muted label with a line break between the parts, so a part that was
    // not appended leaves no blank line.
    column->addWidget(iconRow(u"verified_user"_s, Colors::success,
                              rtl(contract.name) + u" · "_s + contractWord(order.contractStatus()),
                              details.join(u'\n'), u"contract"_s, frame));
    sectionLayout->addWidget(frame);

    const QList<OrderAttachment> cards = order.insuranceCards();
    if (!cards.isEmpty()) {
        QList<QWidget*> tiles;
        // The tile is given the MIME type along with the id, and the list is not filtered by type
        // here, unlike the photos in requestCard.
        for (const OrderAttachment& a : cards)
            tiles.append(new AuthFileTile(container, a.id, a.mime, 90, section));
        sectionLayout->addWidget(wrapped(tiles, u"insuranceCards"_s, section));
    }
    return section;
}

QWidget* deliveryCard(const Order& order, const OrderWording& wording, QWidget* parent) {
    QFrame* frame = card(u"deliveryCard"_s, parent);
    QVBoxLayout* column = cardColumn(frame);
    const bool comes = comesToPatient(order);
    const QColor accent = wording.accent();
    QString second;
    // Only a patient who travels needs to be told where to. Pickup names the pharmacy and every
    // other such fulfilment the laboratory; for an order that goes to the patient the line stays
    // empty and iconRow drops it.
    if (!comes)
        second = order.fulfilment == Fulfilment::pickup ? u"سيأتي المريض للاستلام من الصيدلية"_s
                                                        : u"سيأتي المريض إلى المعمل"_s;
    column->addWidget(
        iconRow(comes ? u"local_shipping"_s : u"storefront"_s, accent,
                Fmt::fulfilment(order.fulfilment, order.type == FacilityType::radiology), second,
                u"fulfilment"_s, frame));
    if (order.scheduledFor)
        column->addWidget(iconRow(u"event"_s, accent, u"الميعاد المطلوب"_s,
                                  Fmt::dateTime(*order.scheduledFor), u"schedule"_s, frame));
    // An address can be on file even when the patient comes in person, so it is shown only if the
    // order goes out. The landmark is optional, and without one the row has a single line.
    if (const QString address = order.fullAddress(); comes && !address.isEmpty()) {
        const std::optional<QString> landmark = order.landmark();
        column->addWidget(iconRow(u"location_on"_s, accent, address,
                                  landmark ? u"علامة مميزة: "_s + rtl(*landmark) : QString(),
                                  u"address"_s, frame));
    }
    const double total = order.total.value_or(0);
    // The row goes away only once the order is paid in full: with a total of 300 it shows at 100
    // paid and disappears at 300. The test for a total above 0 keeps it for an unpriced order,
    // where 0 paid against 0 would otherwise look settled.
    if (!(total > 0 && order.paidAmount >= total))
        column->addWidget(
            iconRow(u"payments"_s, accent, u"الدفع"_s, wording.payLine(), u"payment"_s, frame));
    return frame;
}

namespace {

// "EEEE d MMMM" of a date the server sent; a text that is no date is shown as it came.
QString recordDay(const QString& recordDate) {
    // An empty date is settled before parsing, and its label then simply stays blank.
    if (recordDate.isEmpty())
        return {};
    if (const std::optional<QDateTime> at = lenientDate(recordDate))
        return Fmt::day(*at);
    return recordDate;
}

} // namespace

namespace {

QWidget* resultFileChip(const OrderAttachment& file, QWidget* parent) {
    auto* chip = new QFrame(parent);
    chip->setObjectName(u"resultFileChip"_s);
    setPanelLook(
        chip,
        {.radius = 8, .line = chip->palette().color(QPalette::Mid), .lineAt = PanelLine::Around});
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(6);
    layout->addWidget(iconLabel(u"picture_as_pdf"_s, Colors::error, 18, chip));
    // A file without a MIME type compares unequal and gets the general word for a file, as does
    // any type other than PDF. The chip connects no click, so it only shows that the file exists.
    const bool pdf = file.mime == u"application/pdf";
    layout->addWidget(textLabel(pdf ? u"ملف PDF"_s : u"ملف"_s, u"resultFileLabel"_s, chip));
    return chip;
}

} // namespace

QWidget* resultsCard(kit::ProviderContainer& container, const Order& order,
                     std::function<void()> upload, QWidget* parent) {
    QFrame* frame = card(u"resultsCard"_s, parent);
    QVBoxLayout* column = cardColumn(frame);
    if (order.results.isEmpty()) {
        // A completed order is told that it closed without a result, any other that none has been
        // sent yet. The loop below then has nothing to do, and the upload button follows in both
        // cases.
        column->addWidget(textLabel(order.status == OrderStatus::completed
                                        ? u"اكتمل الطلب دون إرسال نتيجة للمريض."_s
                                        : u"لم تُرسَل نتيجة للمريض بعد."_s,
                                    u"noResults"_s, frame));
    }
    for (const OrderResult& result : order.results) {
        auto* block = new QWidget(frame);
        block->setObjectName(u"resultBlock"_s);
        auto* blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 0, 0, 4);
        blockLayout->setSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(iconLabel(u"check_circle"_s, Colors::success, 18, block));
        row->addWidget(
            textLabel(result.title, u"resultTitle"_s, block, {.weight = QFont::DemiBold}), 1);
        QLabel* day = mutedText(recordDay(result.recordDate), u"resultDate"_s, block);
        day->setWordWrap(false);
        row->addWidget(day);
        blockLayout->addLayout(row);
        if (!result.files.isEmpty()) {
            QList<QWidget*> tiles;
            for (const OrderAttachment& file : result.files) {
                // Images are shown as previews of 72, smaller than the 120 of the request photos.
                // Everything else, including a file without a MIME type, becomes a chip.
                if (file.mime.value_or(QString()).startsWith(u"image/"))
                    tiles.append(new AuthImage(container, file.id, 72, block));
                else
                    tiles.append(resultFileChip(file, block));
            }
            blockLayout->addWidget(wrapped(tiles, u"resultFiles"_s, block));
        }
        column->addWidget(block);
    }
    // This is the only use of upload, so it can be moved. The leading alignment keeps the button
    // at its natural width instead of stretching it across the card.
    column->addWidget(uploadResultButton(order, std::move(upload), frame), 0, Qt::AlignLeading);
    return frame;
}

QWidget* resultsToolCard(const OrderWording& wording, std::function<void()> open, QWidget* parent) {
    auto* tap = new TapCard(TapCard::Look::Raised, parent);
    tap->setObjectName(u"resultsToolCard"_s);
    auto* layout = new QHBoxLayout(tap);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->addWidget(iconLabel(wording.itemIcon(), wording.accent(), 24, tap));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(textLabel(wording.resultsToolTitle(), u"resultsToolTitle"_s, tap,
                               {.weight = QFont::DemiBold}));
    lines->addWidget(mutedText(wording.resultsToolHint(), u"resultsToolHint"_s, tap));
    layout->addLayout(lines, 1);
    // Forward is towards the end of the line: the left in this layout.
    layout->addWidget(iconLabel(u"chevron_left"_s, mutedColor(tap), 24, tap));
    // The labels cover most of the card and would otherwise be the target of the mouse, so they
    // let events through to the card beneath. findChildren sees only labels that already exist;
    // add new ones above this loop.
    for (QLabel* label : tap->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(tap, &QAbstractButton::clicked, tap, std::move(open));
    return tap;
}

} // namespace zuvo::order_screen
