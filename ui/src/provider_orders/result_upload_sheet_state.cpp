/*
 * Derives what the upload sheet proposes, shows and sends for a file or an order from plain
 * values, without touching any widget.
 */
#include "ui/src/provider_orders/result_upload_sheet_state.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace zuvo {

QString resultDefaultTitle(const Order& order) {
    const bool radiology = order.type == FacilityType::radiology;
    QStringList names;
    // A named fourth item is not used, even when the first three have no name.
    for (const OrderItem& item : order.items.mid(0, 3)) {
        // An unnamed item adds nothing, not an empty place between two commas.
        if (const QString name = item.name.trimmed(); !name.isEmpty())
            names.append(name);
    }
    QString title;
    if (names.isEmpty())
        title = radiology ? u"تقرير أشعة"_s : u"نتيجة تحاليل"_s;
    else
        title = (radiology ? u"تقرير "_s : u"نتيجة "_s) + names.join(u"، "_s);
    return title.left(kResultTitleMaxLength);
}

QString uploadSizeText(qint64 bytes) {
    constexpr qint64 mebibyte = 1'048'576;
    if (bytes >= mebibyte)
        return QString::number(double(bytes) / double(mebibyte), 'f', 1) + u" م.ب"_s;
    // Adding 1023 before the whole-number division rounds up: 1025 bytes give 2048 / 1024 = 2,
    // while 0 bytes stay 0.
    return QString::number((bytes + 1023) / 1024) + u" ك.ب"_s;
}

QString uploadMediaType(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "scan.v2.PDF" gives "pdf"; a name without a dot gives an empty extension and ends at the
    // JPEG default.
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (extension == u"pdf"_s)
        return u"application/pdf"_s;
    if (extension == u"png"_s)
        return u"image/png"_s;
    return u"image/jpeg"_s;
}

} // namespace zuvo
