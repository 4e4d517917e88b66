/*
 * Shows a list of segments as checkable chips in an exclusive QButtonGroup. A button's id in the
 * group is its index in segments_, which leads from a click back to the key. The group knows what
 * is checked, while current_ keeps the last key set or announced, so that chosen is emitted only
 * on a change.
 */
#include "ui/src/common/segmented_choice.h"

#include "ui/src/common/form_kit.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace zuvo {

SegmentedChoice::SegmentedChoice(QList<Segment> segments, const QString& selected,
                                 const QString& objectName, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)), group_(new QButtonGroup(this)) {
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_->setExclusive(true);
    for (qsizetype i = 0; i < segments_.size(); ++i) {
        const Segment& s = segments_.at(i);
        QPushButton* button = chip(s.label, QStringLiteral(u"check"), ChipIcon::WhenSelected,
                                   objectName + u'_' + s.key, this);
        // Arrow keys walk the segments as they walk a group of radio buttons.
        button->setAutoExclusive(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group_->addButton(button, int(i));
        row->addWidget(button);
    }
    setSelected(selected);
    // An unknown key checks nothing, so the first segment steps in; an empty list stays without a
    // choice.
    if (!group_->checkedButton() && !segments_.isEmpty())
        setSelected(segments_.first().key);
    // idClicked answers clicks but not setChecked, which keeps setSelected silent.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        const QString key = segments_.at(id).key;
        if (key == current_)
            return;
        // Updated before the signal, so a slot that calls setSelected to go back has the last
        // word.
        current_ = key;
        Q_EMIT chosen(key);
    });
}

QString SegmentedChoice::selected() const {
    const int id = group_->checkedId();
    // The group gives -1 when nothing is checked.
    return id < 0 ? QString() : segments_.at(id).key;
}

void SegmentedChoice::setSelected(const QString& key) {
    if (QPushButton* button = segment(key)) {
        button->setChecked(true);
        current_ = key;
    }
}

QPushButton* SegmentedChoice::segment(const QString& key) const {
    for (qsizetype i = 0; i < segments_.size(); ++i)
        if (segments_.at(i).key == key)
            return qobject_cast<QPushButton*>(group_->button(int(i)));
    return nullptr;
}

} // namespace zuvo
