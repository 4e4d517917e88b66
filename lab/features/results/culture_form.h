#pragma once

#include "core/src/repositories/lab_office_inputs.h"
#include "kit/router/route_table.h"
#include "kit/router/router.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace zuvo {
class ChoiceChips;
class FormField;
class SectionTitle;
} // namespace zuvo

namespace zuvo::lab {

// Pushes the culture report form above the current page. The report when it is saved; absent
// when the page is left by going back.
QCoro::Task<std::optional<CultureReport>> askCulture(QPointer<kit::Router> router);

// The panel every culture is read against, in the order the bench reads it.
const QStringList& fixedAntibiotics();

// Antibiotic name -> "S", "I" or "R", in the order each name first got its result: a change
// keeps the name's place, clearing removes it, so choosing again later puts it last.
class CultureResults {
public:
    // result absent: clears the name's result.
    void set(const QString& name, std::optional<QString> result);
    std::optional<QString> of(const QString& name) const;
    const QList<QPair<QString, QString>>& entries() const { return entries_; }
    qsizetype size() const { return entries_.size(); }

    bool operator==(const CultureResults&) const = default;

private:
    QList<QPair<QString, QString>> entries_;
};

// The texts of the form as typed.
struct CultureTexts {
    QString test;
    bool growth = true;
    QString specimen;
    QString organism;
    QString count;
    QString notes;
};

// The report as the order's culture result: texts trimmed and empty ones absent. Without growth
// there is no organism, count or sensitivity to report, whatever the hidden fields still hold.
CultureReport cultureReport(const CultureTexts& texts, const CultureResults& results);

// The page of a culture report. The culture's name starts as the first of testNames.
class CultureForm : public QWidget {
    Q_OBJECT

public:
    CultureForm(const QStringList& testNames, const kit::PageContext& page,
                QWidget* parent = nullptr);

private:
    void addRow(const QString& name);
    void choose(const QString& name, std::optional<QString> result);
    void showResults();
    void showGrowth(bool on);
    void save();
    static QCoro::Task<> askName(QPointer<CultureForm> self);

    QPointer<kit::Router> router_;
    FormField* test_;
    FormField* specimen_;
    QCheckBox* growth_;
    QWidget* growthPart_;
    FormField* organism_;
    FormField* count_;
    SectionTitle* sensitivityTitle_;
    QVBoxLayout* rows_;
    QPlainTextEdit* notes_;
    QList<QPair<QString, ChoiceChips*>> rowChoices_;
    CultureResults results_;
    bool closed_ = false;
};

} // namespace zuvo::lab
