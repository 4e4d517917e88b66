/*
 * Provides small shared actions for screens: asking for some fields or a reason, opening web,
 * print and WhatsApp links, and wording the state of a payment. The dialog helpers are coroutines
 * that end with what the user entered or with nothing. Links for printing and other external pages
 * go through webLink() before they reach the UrlOpener, and failures are reported on the calling
 * widget. Where that widget may vanish during a wait, it is held by a QPointer.
 */
#include "ui/src/common/actions.h"

#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_screens.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_dialog.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/validators.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

namespace zuvo {

// Goes through set(), so a repeated key keeps its first position and gets the last text: a=1, b=2,
// a=3 becomes a=3, b=2.
OrderedTexts::OrderedTexts(std::initializer_list<QPair<QString, QString>> entries) {
    for (const auto& [key, text] : entries)
        set(key, text);
}

// Replaces in place or appends, which keeps keys unique and in the order they were first added.
// The search is linear, which suits the handful of fields of a form.
void OrderedTexts::set(const QString& key, const QString& text) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = text;
            return;
        }
    }
    entries_.append({key, text});
}

QString OrderedTexts::value(const QString& key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key)
            return entry.second;
    }
    // An unknown key gives an empty string, just like a key stored with empty text; contains()
    // tells the two apart.
    return {};
}

bool OrderedTexts::contains(const QString& key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key)
            return true;
    }
    return false;
}

QStringList OrderedTexts::keys() const {
    QStringList keys;
    for (const auto& entry : entries_)
        keys.append(entry.first);
    return keys;
}

namespace {

// Leaving takes "رجوع" or Escape, never a tap outside; while the save runs nothing leaves it.
class FieldsDialog : public FormDialog {
public:
    FieldsDialog(QWidget* parent, const OrderedTexts& fields, const QString& title,
                 const AskFieldsOptions& options)
        : FormDialog({.title = title,
                      .saveLabel = options.confirmLabel,
                      .saveName = QStringLiteral(u"confirmButton"),
                      .filledSave = true},
                     parent),
          numbers_(options.numbers) {
        // The keys name the fields and the texts are their labels. The order of the entries
        // becomes the order on screen, and the first one gets the focus.
        for (const auto& [key, label] : fields.entries()) {
            FieldOptions field;
            field.key = key;
            field.label = label;
            auto* input = new FormField(std::move(field), form());
            // Lets a field be found by its key among the dialog's children.
            input->setObjectName(key);
            input->setText(options.initial.value(key));
            // Only a hint for on-screen keyboards. It does not stop other characters from being
            // typed, so submit still has to check the number.
            if (numbers_.contains(key))
                input->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            rows()->addWidget(input);
            fields_.push_back(input);
        }
        // Takes up the spare height, so that the fields stay together at the top.
        rows()->addStretch();
        // The closure owns a copy of submit, because options is only a reference to the caller's
        // object. values() runs at each save, so a retry sends the text as it is then.
        if (options.submit)
            setSubmit([this, submit = options.submit] { return submit(values()); });
        if (!fields_.empty())
            fields_.front()->setFocus();
    }

    // Reads the fields as they are now, in the order of the form. Spaces at both ends are dropped,
    // and only the keys listed in numbers_ also go through asciiDigits().
    OrderedTexts values() const {
        OrderedTexts values;
        for (FormField* field : fields_) {
            QString text = field->text().trimmed();
            if (numbers_.contains(field->key()))
                text = asciiDigits(text);
            values.set(field->key(), text);
        }
        return values;
    }

private:
    // Kept as a copy, since values() needs it long after the constructor's options are gone.
    QSet<QString> numbers_;
    std::vector<FormField*> fields_;
};

// A link of the web: http or https with a host.
std::optional<QUrl> webLink(const QString& text) {
    // Strict mode rejects malformed text where the default mode would try to repair it. A relative
    // path such as "/print/5" is a valid QUrl but has no host, so it is refused too.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))
        return std::nullopt;
    return url;
}

// Gives a missing or unsuitable link an exception type of its own, so that it can be passed to
// showError() like any other failure.
class NotAWebLink : public std::runtime_error {
public:
    NotAWebLink() : std::runtime_error("not an http or https link") {}
};

// Opens a web link through opener, reporting on context (when it still exists).
bool openWebLink(kit::UrlOpener& opener, QWidget* context, const QString& text,
                 const QString& declinedText) {
    // The result is true only if the opener took the link. An unsuitable link and an exception are
    // shown as errors, a refusal by the opener as plain information.
    const std::optional<QUrl> url = webLink(text);
    if (!url) {
        showError(context, NotAWebLink());
        return false;
    }
    bool opened = false;
    try {
        opened = opener.open(*url);
    } catch (...) {
        showError(context, std::current_exception());
        return false;
    }
    // An empty declinedText keeps a refusal silent; the caller then has only the returned false to
    // go by.
    if (!opened && !declinedText.isEmpty())
        showInfo(context, declinedText);
    return opened;
}

// Amounts in whole piastres, so that a paid amount a rounding error short of the total is
// still the total.
long long piastres(double pounds) {
    // Rounding, not cutting off, makes the comparison hold: 0.1 + 0.2 is slightly more than 0.3 as
    // a double, yet both give 30. Infinity and NaN count as 0, since llround() has no defined
    // result for them.
    return std::isfinite(pounds) ? std::llround(pounds * 100.0) : 0;
}

} // namespace

// The arguments are taken by value, so that they outlive the caller's expressions while the dialog
// is open.
QCoro::Task<std::optional<OrderedTexts>> askFields(QWidget* context, OrderedTexts fields,
                                                   QString title, AskFieldsOptions options) {
    auto* dialog = new FieldsDialog(context, fields, title, options);
    // Filled only when runForm() calls read; otherwise the caller gets no value. The reference
    // stays valid because this coroutine's frame exists until the wait is over.
    std::optional<OrderedTexts> result;
    const auto read = [dialog, &result] { result = dialog->values(); };
    co_await runForm(dialog, read);
    co_return result;
}

namespace {

// Takes what it needs from the container before its first wait, and the page by a QPointer.
QCoro::Task<> doOpenPrintLink(std::shared_ptr<LinkRepository> links,
                              std::shared_ptr<kit::UrlOpener> opener, QPointer<QWidget> guard,
                              QString path) {
    std::exception_ptr failure;
    std::optional<QString> link;
    try {
        link = co_await links->printLink(std::move(path));
    } catch (...) {
        failure = std::current_exception();
    }
    // The page still opens when the screen has gone; only the messages need it.
    if (failure) {
        showError(guard, failure);
        co_return;
    }
    // An answer without a link is reported in the same way as a link that is not a web address.
    if (!link) {
        showError(guard, NotAWebLink());
        co_return;
    }
    openWebLink(*opener, guard, *link, QStringLiteral(u"تعذّر فتح صفحة الطباعة."));
}

// Wraps the report in a task, so that openPrintLink() can return one from its catch block without
// being a coroutine itself.
QCoro::Task<> failed(QPointer<QWidget> guard, std::exception_ptr failure) {
    showError(guard, failure);
    co_return;
}

} // namespace

// Not a coroutine: both providers are read during the call itself, so the container need not
// outlive it. The catch covers these reads, while errors of the request are handled inside
// doOpenPrintLink().
QCoro::Task<> openPrintLink(kit::ProviderContainer& container, QWidget* context, QString path) {
    try {
        return doOpenPrintLink(container.read(linkRepositoryProvider),
                               container.read(urlOpenerProvider), context, std::move(path));
    } catch (...) {
        return failed(context, std::current_exception());
    }
}

QCoro::Task<bool> runWithReason(QWidget* context,
                                std::function<QCoro::Task<>(QString reason)> action,
                                QString fieldLabel, QString title) {
    // Taken before the first wait, as the widget can disappear while the dialog is open or the
    // action runs.
    const QPointer<QWidget> guard(context);
    const std::optional<QString> reason =
        co_await askForReason(context, QStringLiteral(u"تأكيد"), fieldLabel, title, true);
    // A cancelled dialog and a failed action both give false, but only the failure is shown. The
    // caller can therefore treat true as done and needs no message of its own.
    if (!reason)
        co_return false;
    std::exception_ptr failure;
    try {
        co_await action(*reason);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return true;
    // Without the widget the error is not shown, though the result is still false.
    if (guard)
        showError(guard, failure);
    co_return false;
}

// Works out each part in whole piastres but prints the original amounts. Paid 50, pending 20,
// total 100 gives the paid amount, then the pending one. The list is never empty: with nothing
// paid or pending, the last case adds its text.
QString paymentLine(double paid, double pending, double total) {
    const long long paidCents = piastres(paid);
    const long long pendingCents = piastres(pending);
    const long long totalCents = piastres(total);
    QStringList parts;
    // The total must be above zero, or an order with a total of 0 and no payment would count as
    // paid in full.
    if (totalCents > 0 && paidCents >= totalCents)
        parts.append(QStringLiteral(u"مدفوع"));
    else if (paidCents > 0)
        parts.append(QStringLiteral(u"دُفع ") + Fmt::money(paid));
    if (pendingCents > 0)
        parts.append(Fmt::money(pending) + QStringLiteral(u" بانتظار التأكيد"));
    if (paidCents <= 0 && pendingCents <= 0)
        parts.append(QStringLiteral(u"لم يُدفَع بعد"));
    return parts.join(QStringLiteral(u" · "));
}

void openWhatsApp(kit::ProviderContainer& container, QWidget* context, const QString& phone,
                  const QString& text) {
    QString digits;
    for (const QChar c : asciiDigits(phone)) {
        // Drops spaces, dashes and a leading plus, since wa.me expects the international number in
        // digits alone.
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    // A local number gets its country code by putting a 2 before its 0: 010 1234 becomes 20101234.
    // A number that already starts with 20 is left as it is.
    if (digits.startsWith(u'0'))
        digits.prepend(u'2');
    // The text is percent-encoded on its own, so that an "&", "#" or line break in it stays part
    // of the message. fromEncoded() below then takes the link as already encoded and does not
    // encode it again.
    const QByteArray link = QByteArrayLiteral("https://wa.me/") + digits.toLatin1() +
                            QByteArrayLiteral("?text=") + QUrl::toPercentEncoding(text);
    const std::shared_ptr<kit::UrlOpener> opener = container.read(urlOpenerProvider);
    if (!opener->open(QUrl::fromEncoded(link, QUrl::StrictMode)))
        showInfo(context, QStringLiteral(u"تعذّر فتح واتساب."));
}

// Reports a failure to get the opener on the widget and returns false, so callers handle it just
// like a link that could not be opened.
bool openExternalLink(kit::ProviderContainer& container, QWidget* context, const QString& url,
                      const QString& declinedText) {
    std::shared_ptr<kit::UrlOpener> opener;
    try {
        opener = container.read(urlOpenerProvider);
    } catch (...) {
        showError(context, std::current_exception());
        return false;
    }
    return openWebLink(*opener, context, url, declinedText);
}

} // namespace zuvo
