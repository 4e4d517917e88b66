#pragma once

#include "core/src/models/desk_records.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kit {
class DebounceTimer;
class ProviderContainer;
} // namespace kit

namespace zuvo::lab {

// The desk form's patient lookup: the typed phone or name is looked up after a pause, and the
// first five patients found are listed under the fields until one is picked. The widget is the
// list; it owns the timer and the number of the latest lookup, so an answer or a pending look-up
// goes with the form that asked for it.
class DeskPatientLookup : public QWidget {
    Q_OBJECT

public:
    DeskPatientLookup(kit::ProviderContainer& container, QWidget* parent);
    ~DeskPatientLookup() override;

    // Looks the text up after a pause; a text under three letters empties the list at once.
    void lookup(const QString& text);
    // Drops what waits or is on its way, empties the list and forgets the pick.
    void clear();
    // The picked patient was put back: answers apply again.
    void unpick();

Q_SIGNALS:
    void picked(const zuvo::DeskPatient& patient);

private:
    static QCoro::Task<> run(QPointer<DeskPatientLookup> self, QString query, quint64 serial);
    void show(QList<DeskPatient> found);

    kit::ProviderContainer& container_;
    std::unique_ptr<kit::DebounceTimer> timer_;
    // Bumped by every lookup sent, every text too short to look up, and every clear: an answer
    // applies only while its number is the latest.
    quint64 serial_ = 0;
    bool picked_ = false; // a row was picked: no answer applies until unpick or clear
    QVBoxLayout* rows_;
};

// The card of the patient picked from the lookup: the name, then the phone, the age and whether
// they have the app; its close button unpicks.
class DeskPickedPatient : public QWidget {
    Q_OBJECT

public:
    explicit DeskPickedPatient(QWidget* parent);

    // Shows the patient, or hides the card when none is picked.
    void showPatient(const std::optional<DeskPatient>& patient);

Q_SIGNALS:
    void unpicked();

private:
    QLabel* name_;
    QLabel* subtitle_;
};

} // namespace zuvo::lab
