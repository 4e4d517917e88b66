#pragma once

#include "core/src/json/json.h"
#include "core/src/repositories/lab_office_inputs.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace zuvo {

enum class AgeUnit { years, months, days };
enum class ResultDelivery { pickup, whatsapp, email, app };
enum class HeardFrom { doctor, facebook, friendOrRelative, ad, passing, company, other };

// One value of a closed set: its key on the wire and its label on screen.
template <class E> struct Choice {
    E value;
    QString key;
    QString label;
};

// In the order they are offered.
const QList<Choice<AgeUnit>>& ageUnits();
const QList<Choice<ResultDelivery>>& resultDeliveries();
const QList<Choice<HeardFrom>>& heardFromChoices();

// The optional data of a walk-in visit, beside the patient, tests and payment: the age unit,
// six texts, the promised result time, the result's delivery, how the patient heard of the
// laboratory, and, for a company's patient, the grade and the referral letter. Every change made
// through a choice notifies changed(); typing in a text does not.
class DeskExtrasController : public QObject {
    Q_OBJECT

public:
    enum class Text { nationalId, email, address, salesRep, employer, discountCard };

    explicit DeskExtrasController(QObject* parent = nullptr);

    QString text(Text which) const { return texts_[index(which)]; }
    // Typing: stored without notifying.
    void setText(Text which, const QString& text) { texts_[index(which)] = text; }

    AgeUnit ageUnit() const { return ageUnit_; }
    void setAgeUnit(AgeUnit unit);
    std::optional<QDateTime> readyAt() const { return readyAt_; }
    // Seconds and milliseconds are dropped.
    void setReadyAt(std::optional<QDateTime> at);
    ResultDelivery resultDelivery() const { return resultDelivery_; }
    void setResultDelivery(ResultDelivery delivery);
    std::optional<HeardFrom> heardFrom() const { return heardFrom_; }
    void setHeardFrom(std::optional<HeardFrom> heardFrom);
    bool referralLetter() const { return referralLetter_; }
    void setReferralLetter(bool brought);

    // The grade chosen for the company with this id; absent when none was chosen for it.
    std::optional<QString> companyGrade(qint64 companyId) const;
    void setCompanyGrade(qint64 companyId, std::optional<QString> grade);
    // The visit's company changed (absent: the patient pays): a grade chosen for another
    // company no longer holds.
    void setCompany(std::optional<qint64> companyId);

    // Everything back to its initial value, with one notification.
    void clear();

    // What the desk order sends of the extras. company: the chosen company's row of the desk
    // catalogue, absent when the patient pays.
    DeskVisitExtras extras(const std::optional<Json>& company) const;
    // The first problem, or none.
    std::optional<QString> problem() const;

Q_SIGNALS:
    void changed();

private:
    static std::size_t index(Text which) { return static_cast<std::size_t>(which); }
    QString trimmed(Text which) const { return text(which).trimmed(); }

    struct ChosenGrade {
        qint64 companyId = 0;
        QString name;
    };

    std::array<QString, 6> texts_;
    AgeUnit ageUnit_ = AgeUnit::years;
    std::optional<QDateTime> readyAt_;
    ResultDelivery resultDelivery_ = ResultDelivery::pickup;
    std::optional<HeardFrom> heardFrom_;
    std::optional<ChosenGrade> grade_;
    bool referralLetter_ = false;
};

// "2025-03-05 21:05": the local wall-clock time, year unpadded, the rest in two digits.
QString readyAtText(const QDateTime& at);

} // namespace zuvo
