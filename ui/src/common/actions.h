#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

class QWidget;

namespace kit {
class ProviderContainer;
}

namespace zuvo {

// Key -> text in a fixed order (the order of a form's fields); each key once.
class OrderedTexts {
public:
    OrderedTexts() = default;
    OrderedTexts(std::initializer_list<QPair<QString, QString>> entries);

    // Replaces the text of a key already present, else appends the key.
    void set(const QString& key, const QString& text);
    // Empty when the key is absent.
    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;
    qsizetype size() const { return entries_.size(); }
    const QList<QPair<QString, QString>>& entries() const { return entries_; }

    bool operator==(const OrderedTexts&) const = default;

private:
    QList<QPair<QString, QString>> entries_;
};

struct AskFieldsOptions {
    QString confirmLabel = QStringLiteral(u"حفظ");
    // The starting text per key; a missing key starts empty.
    QHash<QString, QString> initial;
    // The keys that take numbers: their Arabic-Indic digits come back as ASCII.
    QSet<QString> numbers;
    // Run inside the dialog on confirm; while it runs both buttons are disabled, and when it
    // fails its message shows under the fields and the dialog stays open.
    std::function<QCoro::Task<>(OrderedTexts values)> submit;
};

// A modal form with one line field per entry of fields (key -> label), in order. Absent when
// left with "رجوع" (or Escape); otherwise every key with its typed text, trimmed. Validates
// nothing and never shows the window's message bar.
QCoro::Task<std::optional<OrderedTexts>> askFields(QWidget* context, OrderedTexts fields,
                                                   QString title, AskFieldsOptions options = {});

// POSTs to path without a body and opens the answer's "url" with urlOpenerProvider. Reports on
// context only while it exists: a declined opening with showInfo, every failure (a missing or
// non-web url included) with showError.
QCoro::Task<> openPrintLink(kit::ProviderContainer& container, QWidget* context, QString path);

// Asks for a required reason (askForReason, confirm "تأكيد", fieldLabel as its hint), then runs
// the action with it. True when the action ran without failure; false when cancelled (nothing
// runs) or when the action failed (shown with showError while context exists).
QCoro::Task<bool> runWithReason(QWidget* context,
                                std::function<QCoro::Task<>(QString reason)> action,
                                QString fieldLabel, QString title);

// The one-line payment status of an order, amounts in pounds, compared to the piastre.
QString paymentLine(double paid, double pending, double total);

// Opens a WhatsApp chat with phone, text prefilled. The phone keeps its digits only (Arabic-Indic
// ones converted); a national number starting with 0 gets the country code 2. A declined
// opening shows "تعذّر فتح واتساب."; an exception of the opener passes to the caller.
void openWhatsApp(kit::ProviderContainer& container, QWidget* context, const QString& phone,
                  const QString& text);

// Opens an http or https link outside the application; anything else is refused with
// showError and not opened. When the system declines it, declinedText (unless empty) shows
// with showInfo. True when the system took the link.
bool openExternalLink(kit::ProviderContainer& container, QWidget* context, const QString& url,
                      const QString& declinedText = {});

} // namespace zuvo
