/*
 * Builds one checkable button per option and keeps the selected key in selected_, from which the
 * look of the chips is derived. A click runs press(), which updates the key, redraws through
 * showSelection() and then emits chosen(); setSelected() does the same without the signal.
 * options_ and chips_ run in parallel, so an option and its button share an index.
 */
#include "ui/src/desk_extras/choice_chips.h"

#include "ui/src/common/flow_layout.h"
#include "ui/src/common/icons.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace zuvo {

ChoiceChips::ChoiceChips(QList<Option> options, const QString& namePrefix, Look look,
                         QWidget* parent)
    : QWidget(parent), options_(std::move(options)), look_(look) {
    QLayout* layout = nullptr;
    if (look.wrap) {
        layout = new FlowLayout(this);
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        layout = row;
    }
    for (const Option& option : options_) {
        auto* button = new QPushButton(option.label, this);
        button->setObjectName(namePrefix + option.key);
        button->setProperty("chip", true);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize({18, 18});
        // clicked() is not emitted by setChecked(), so showSelection() can update the buttons
        // without coming back into press().
        connect(button, &QPushButton::clicked, this, [this, key = option.key] { press(key); });
        layout->addWidget(button);
        chips_.append(button);
    }
    if (auto* row = qobject_cast<QHBoxLayout*>(layout))
        row->addStretch();
    showSelection();
}

void ChoiceChips::setSelected(std::optional<QString> key) {
    selected_ = std::move(key);
    showSelection();
}

QPushButton* ChoiceChips::chip(const QString& key) const {
    for (qsizetype i = 0; i < options_.size(); ++i)
        if (options_[i].key == key)
            return chips_[i];
    return nullptr;
}

void ChoiceChips::press(const QString& key) {
    // The click has already unchecked the button, since it is checkable; without showSelection()
    // the chip would look empty while selected_ still held its key.
    if (selected_ == key && !look_.canBeEmptied) {
        showSelection(); // stays selected
        return;
    }
    selected_ = selected_ == key ? std::nullopt : std::optional<QString>(key);
    showSelection();
    Q_EMIT chosen(selected_);
}

void ChoiceChips::showSelection() {
    for (qsizetype i = 0; i < options_.size(); ++i) {
        QPushButton* button = chips_[i];
        // An empty selected_ equals no key, so every chip is then unchecked.
        const bool on = selected_ == options_[i].key;
        button->setChecked(on);
        if (look_.checkMark)
            button->setIcon(on ? icon(QStringLiteral(u"check"),
                                      button->palette().color(QPalette::ButtonText), 18)
                               : QIcon());
    }
}

} // namespace zuvo
