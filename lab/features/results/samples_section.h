#pragma once

#include "core/src/models/lab_sample.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

namespace zuvo::lab {

namespace samples_section {

// The status as the card says it ("مرفوضة: " and the reason for a rejected sample; an unknown
// status shows its own text).
QString statusLabel(const LabSample& sample);
// The label of the button that moves the sample on; absent when it has no next step.
std::optional<QString> nextStepLabel(SampleStatus status);

} // namespace samples_section

// The samples section of an order: one card per sample (its barcode, kind and status, the label,
// reject and next-step buttons) and the button "عينة جديدة (باركود)" under them. The buttons of
// a sample whose action is running, and the new-sample button while a sample is being made,
// stay disabled, so one press moves a sample one step and makes one sample.
class SamplesSection : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> create;
        std::function<void(qint64 id)> advance;
        std::function<void(qint64 id)> reject;
        std::function<void(qint64 id)> label;
    };

    SamplesSection(const std::vector<LabSample>& rows, Actions actions, QWidget* parent = nullptr);

    // Disables the buttons of the samples in busy, and the new-sample button while creating.
    void setBusy(const QSet<qint64>& busy, bool creating);

private:
    QWidget* sampleCard(const LabSample& sample);

    Actions actions_;
    QPushButton* create_;
};

} // namespace zuvo::lab
