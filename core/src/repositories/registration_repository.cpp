/*
 * Sends a laboratory's registration, or the completion of one, as a multipart form and answers a
 * message to show. Both methods trim the texts, add the documents last and pass the form to
 * messageOf, which posts it while holding the client. The two forms differ in their keys: a new
 * registration carries the owner's account details and a type, while a completion carries neither.
 */
#include "core/src/repositories/registration_repository.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/action_answers.h"

namespace zuvo {

namespace {

// Moves each file out of the caller's list, leaving moved-from entries behind. Both callers pass
// their own by-value parameter and do not use it again afterwards. An empty list adds no field.
void addDocuments(FormData& form, QList<UploadFile>& documents) {
    for (UploadFile& document : documents)
        form.addFile(QStringLiteral("documents[]"), std::move(document));
}

// The registration went through whatever the message holds, so a missing, empty or odd one
// gives the fixed text rather than a failure.
QCoro::Task<QString> messageOf(std::shared_ptr<ApiClient> api, QString path, FormData form,
                               QString fallback) {
    // The fallback stands in for a poor message, not for a failed request: if the awaited post
    // throws, messageOrFallback is never reached and the exception goes to the caller. The texts
    // and the form are taken by value so that they live in this frame while the post is pending.
    co_return messageOrFallback(co_await api->post(std::move(path), std::move(form)), fallback);
}

} // namespace

RegistrationRepository::RegistrationRepository(std::shared_ptr<ApiClient> api)
    : api_(std::move(api)) {}

QCoro::Task<QString> RegistrationRepository::submit(QString name, QString phone, QString city,
                                                    QString area, QString address,
                                                    QString licenseNumber, QString ownerName,
                                                    QString ownerPhone, QString ownerEmail,
                                                    QString password,
                                                    QList<UploadFile> documents) const {
    FormData form;
    // The type is fixed here, so every registration sent through this method is for a laboratory.
    form.addField(QStringLiteral("type"), QStringLiteral("lab"));
    form.addField(QStringLiteral("name_ar"), name.trimmed());
    form.addField(QStringLiteral("phone"), phone.trimmed());
    form.addField(QStringLiteral("city"), city.trimmed());
    form.addField(QStringLiteral("area"), area.trimmed());
    form.addField(QStringLiteral("address"), address.trimmed());
    // The licence number is sent even when it is empty, whereas complete leaves the key out in
    // that case.
    form.addField(QStringLiteral("license_number"), licenseNumber.trimmed());
    form.addField(QStringLiteral("owner_name"), ownerName.trimmed());
    form.addField(QStringLiteral("owner_phone"), ownerPhone.trimmed());
    form.addField(QStringLiteral("owner_email"), ownerEmail.trimmed());
    form.addField(QStringLiteral("password"), password);
    // The confirmation is the same value as the password, so it always matches. Comparing two
    // typed entries has to happen before this call, which receives only one.
    form.addField(QStringLiteral("password_confirmation"), password);
    addDocuments(form, documents);
    return messageOf(api_, QStringLiteral("/provider-registrations"), std::move(form),
                     QStringLiteral(u"تم استلام طلبك."));
}

QCoro::Task<QString> RegistrationRepository::complete(QString name, QString phone, QString city,
                                                      QString area, QString address,
                                                      QString licenseNumber,
                                                      QList<UploadFile> documents) const {
    FormData form;
    // One name fills both the Arabic and the English key, so it is trimmed once and the two cannot
    // differ.
    const QString trimmedName = name.trimmed();
    form.addField(QStringLiteral("name_ar"), trimmedName);
    form.addField(QStringLiteral("name_en"), trimmedName);
    form.addField(QStringLiteral("phone"), phone.trimmed());
    form.addField(QStringLiteral("city"), city.trimmed());
    form.addField(QStringLiteral("area"), area.trimmed());
    form.addField(QStringLiteral("address"), address.trimmed());
    // The test is on the trimmed text, so a number of only spaces counts as empty and is left out
    // too.
    if (const QString licence = licenseNumber.trimmed(); !licence.isEmpty())
        form.addField(QStringLiteral("license_number"), licence);
    addDocuments(form, documents);
    return messageOf(api_, QStringLiteral("/provider/complete-registration"), std::move(form),
                     QStringLiteral(u"تم استكمال البيانات وتفعيل الحساب."));
}

} // namespace zuvo
