#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace zuvo::lab {

// Holds the form inside the catalogue's view; hands it back to the screen when the view drops
// this content (a reload's spinner, an error), so the form outlives it.
class FormHolder : public QWidget {
public:
    FormHolder(QWidget* form, QWidget* home) : form_(form), home_(home) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(form);
        form->show();
    }
    ~FormHolder() override {
        if (form_ && home_) {
            form_->hide();
            form_->setParent(home_);
        }
    }

private:
    QPointer<QWidget> form_;
    QPointer<QWidget> home_;
};

} // namespace zuvo::lab
