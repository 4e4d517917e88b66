#pragma once

#include "core/src/api/upload_file.h"
#include "core/src/models/facility_type.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/location/location_value.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

namespace kit {
class ProviderContainer;
class Router;
} // namespace kit

class QPushButton;
class QVBoxLayout;

namespace zuvo {

class BusyButton;
class FlowLayout;
class LocationPicker;

// The registration of a new facility ("/register"), or, given a completion action, the
// completion of the signed-in owner's incomplete one ("/complete-profile": no owner section, no
// way back; after the done dialog the action runs, and the refreshed session leaves the page).
// The typed texts, the location and the photos stay through every failure.
class FacilityRegistrationScreen : public ScreenPage {
    Q_OBJECT

public:
    using Completion = std::function<QCoro::Task<>()>;

    FacilityRegistrationScreen(kit::ProviderContainer& container, FacilityType type,
                               Completion completion, const kit::PageContext& page,
                               QWidget* parent = nullptr);

    // "المعمل", "العيادة", "الصيدلية" or "مركز الأشعة".
    static QString kindWord(FacilityType type);

    bool completing() const { return static_cast<bool>(completion_); }
    const QList<UploadFile>& documents() const { return documents_; }
    LocationValue location() const { return location_; }

private:
    // The facility's name, phone, place, address and licence number.
    void addFacilityPart(QWidget* body, QVBoxLayout* column);
    // The licence photos and the button that adds them.
    void addDocumentsPart(QWidget* body, QVBoxLayout* column);
    // The owner's login account, for a new registration only.
    void addOwnerPart(QWidget* body, QVBoxLayout* column);
    FormField* addField(QWidget* parent, FieldOptions options);
    QCoro::Task<> pickDocuments();
    QCoro::Task<> submit();
    QCoro::Task<> showDone(QString message);
    void applyServerErrors(const QMap<QString, QString>& errors);
    void redrawDocuments();

    kit::ProviderContainer& container_;
    QPointer<kit::Router> router_;
    FacilityType type_;
    Completion completion_;
    QString kind_;
    FormFields form_;
    LocationPicker* picker_;
    LocationValue location_;
    QList<UploadFile> documents_;
    QWidget* documentsRow_;
    FlowLayout* documentsFlow_;
    QPushButton* addPhotos_;
    BusyButton* submit_;
    bool picking_ = false;
};

} // namespace zuvo
