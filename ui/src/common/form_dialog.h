#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zuvo {

class Spinner;

// The form dialog of the system: the title, a column of fields that scrolls once it is taller
// than the screen leaves for a dialog, and at its end "رجوع" and the save button. Leaving takes
// "رجوع" or Escape, and the save leaves once however often it is pressed. On save, in order:
//   - the check (setCheck), when it fails the dialog stays open and shows nothing;
//   - the submit step (setSubmit), while it runs both buttons are disabled, the save shows a
//     small spinner in place of its text and nothing leaves the dialog; when it fails its message
//     shows in red under the fields and the dialog stays open for another try;
//   - the dialog closes as accepted.
class FormDialog : public QDialog {
    Q_OBJECT

public:
    struct Options {
        QString title;
        QString saveLabel = QStringLiteral(u"حفظ");
        QString saveName = QStringLiteral(u"saveButton");
        bool filledSave = false; // a filled save button instead of a text one
        int width = 0;           // the dialog's fixed width; 0: as wide as its content
        int formWidth = 0;       // the fields' fixed width; 0: as wide as the dialog lets them
        int maxFormHeight = 480; // taller fields scroll
        int spacing = 8;         // between fields
        QMargins margins = {};   // around the fields, inside the scrolling
    };

    FormDialog(Options options, QWidget* parent = nullptr);

    // The column of fields (its widgets are children of form()).
    QVBoxLayout* rows() const { return rows_; }
    QWidget* form() const { return form_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // What stands instead of the fields when there are none to ask (the scrolling goes).
    void setInstead(QWidget* content);

    void setCheck(std::function<bool()> check) { check_ = std::move(check); }
    void setSubmit(std::function<QCoro::Task<>()> submit) { submit_ = std::move(submit); }

    QPushButton* backButton() const { return back_; }
    QPushButton* saveButton() const { return save_; }
    bool isBusy() const { return busy_; }
    // The red message under the fields; empty hides it.
    void showRefusal(const QString& text);

    void reject() override;
    void setVisible(bool visible) override;

private:
    void save();
    static QCoro::Task<> submit(QPointer<FormDialog> self, std::function<QCoro::Task<>()> step);
    void setBusy(bool busy);

    Options options_;
    QVBoxLayout* content_;
    QScrollArea* scroll_;
    QWidget* form_;
    QVBoxLayout* rows_;
    QLabel* refusal_;
    QPushButton* back_;
    QPushButton* save_;
    Spinner* spinner_ = nullptr;
    QString saveText_;
    QSize saveMinimum_;
    std::function<bool()> check_;
    std::function<QCoro::Task<>()> submit_;
    bool busy_ = false;
    bool saved_ = false;
};

// Opens the dialog window-modal and waits until it is left; onSaved runs when it was left
// through its save, while the dialog still exists, to copy out what it holds. True when saved.
// The dialog is deleted later.
QCoro::Task<bool> runForm(FormDialog* dialog, std::function<void()> onSaved = {});

} // namespace zuvo
