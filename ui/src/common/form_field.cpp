/*
 * Builds a labelled one-line input with a row beneath it for an error or help text and a counter,
 * and groups such fields so that a form validates as one. A field keeps two errors: the one from
 * the server, which takes precedence, and the one on show. Every change to the text, the help or
 * the error ends in updateBelow(), which redraws the row from that state. The group passes server
 * errors out by field key and then validates, so that each field shows what applies to it.
 */
#include "ui/src/common/form_field.h"

#include "ui/src/common/icons.h"
#include "ui/src/common/text_colors.h"
#include "ui/src/common/text_label.h"
#include "ui/src/common/zuvo_style.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

namespace {

// QLineEdit lays its paragraph out by the first strong letter of its text; the direction keys
// are its one public way to fix the paragraph's direction.
void fixParagraphDirection(QLineEdit* edit, Qt::LayoutDirection direction) {
    QKeyEvent key(QEvent::KeyPress,
                  direction == Qt::RightToLeft ? Qt::Key_Direction_R : Qt::Key_Direction_L,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &key);
}

// Amounts start where the line starts, as the rest of the form does, although digits alone
// would run left to right.
void alignToStart(QLineEdit* edit) {
    // AlignAbsolute stops Qt from mirroring left and right in a right-to-left widget, so the side
    // chosen here is the side drawn.
    const Qt::Alignment start =
        edit->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    edit->setAlignment(Qt::AlignAbsolute | start | Qt::AlignVCenter);
}

// A muted text inside the end of the edit (the currency after an amount).
class Suffix : public QLabel {
public:
    Suffix(const QString& text, QLineEdit* edit) : QLabel(text, edit), edit_(edit) {
        setObjectName(QStringLiteral(u"suffix"));
        setTextFormat(Qt::PlainText);
        // Lets a click on the suffix reach the edit beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextColor(this, mutedColor(edit));
        // The suffix is a child of the edit, not in a layout, so it watches the edit's events to
        // follow its size, direction and style.
        edit->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ &&
            (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange ||
             event->type() == QEvent::StyleChange || event->type() == QEvent::Polish))
            place();
        // The events are only observed; the base class's answer lets them go on to the edit.
        return QLabel::eventFilter(watched, event);
    }

private:
    // Reserves room at the end of the text and puts the suffix there. In a left-to-right edit 200
    // wide, a suffix 30 wide gets a right text margin of 34 and stands at x = 158; right to left,
    // the margin is on the left and x is 12.
    void place() {
        const int width = sizeHint().width();
        const int gap = 12;
        const bool rtl = edit_->layoutDirection() == Qt::RightToLeft;
        QMargins margins = edit_->textMargins();
        margins.setLeft(rtl ? width + 4 : 0);
        margins.setRight(rtl ? 0 : width + 4);
        edit_->setTextMargins(margins);
        const int y = (edit_->height() - sizeHint().height()) / 2;
        move(rtl ? gap : edit_->width() - gap - width, y);
        resize(width, sizeHint().height());
    }

    QLineEdit* edit_;
};

} // namespace

FormField::FormField(FieldOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(options_.key);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* label = new TextLabel(options_.label, this);
    label->setObjectName(QStringLiteral(u"label"));
    layout->addWidget(label);

    input_ = new QLineEdit(this);
    input_->setObjectName(QStringLiteral(u"input"));
    input_->setPlaceholderText(options_.hint);
    label->setBuddy(input_);
    // Focus given to the field goes to its input.
    setFocusProxy(input_);
    if (options_.maxLength > 0)
        input_->setMaxLength(options_.maxLength);
    if (options_.numeric)
        input_->setInputMethodHints(Qt::ImhDigitsOnly);
    // Comes after the numeric hint and replaces it when both options are set. These hints guide
    // on-screen keyboards and do not filter what is typed; accepts does that.
    if (options_.amount)
        input_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (options_.obscured)
        setPasswordEcho(input_);

    // The icons keep their places in the window's direction even when the text runs
    // left to right: the icon at the start of the row, the eye at its end.
    const Qt::LayoutDirection ambient = QGuiApplication::layoutDirection();
    const Qt::LayoutDirection direction = options_.leftToRight ? Qt::LeftToRight : ambient;
    // Set before the alignment and the suffix below, since both read the edit's direction.
    input_->setLayoutDirection(direction);
    fixParagraphDirection(input_, direction);
    if (options_.amount)
        alignToStart(input_);
    if (!options_.suffix.isEmpty())
        new Suffix(options_.suffix, input_);
    const bool same = direction == ambient;
    // Leading and trailing follow the edit's own direction, so they are swapped when it differs
    // from the window's. In a right-to-left window, a left-to-right edit has its trailing side on
    // the right, which is where the row starts.
    const auto start = same ? QLineEdit::LeadingPosition : QLineEdit::TrailingPosition;
    const auto end = same ? QLineEdit::TrailingPosition : QLineEdit::LeadingPosition;
    if (!options_.icon.isEmpty())
        input_->addAction(icon(options_.icon, mutedColor(this), 20), start);
    if (options_.obscured && options_.visibilityToggle) {
        toggle_ = input_->addAction(QIcon(), end);
        toggle_->setObjectName(QStringLiteral(u"visibilityToggle"));
        connect(toggle_, &QAction::triggered, this, [this] { setTextVisible(!isTextVisible()); });
        // Sets the hidden state and gives the action its first icon.
        setTextVisible(false);
    }
    layout->addWidget(input_);

    below_ = new QWidget(this);
    auto* row = new QHBoxLayout(below_);
    row->setContentsMargins(0, 0, 0, 0);
    message_ = new TextLabel({}, below_);
    message_->setObjectName(QStringLiteral(u"message"));
    message_->setWordWrap(true);
    row->addWidget(message_, 1);
    counter_ = new QLabel(below_);
    counter_->setObjectName(QStringLiteral(u"counter"));
    setTextColor(counter_, mutedColor(this));
    row->addWidget(counter_, 0, Qt::AlignTop);
    layout->addWidget(below_);

    // textEdited comes only from the user's edits, so text set by code is not filtered, while
    // textChanged covers both.
    connect(input_, &QLineEdit::textEdited, this, &FormField::filterTyped);
    connect(input_, &QLineEdit::textChanged, this, [this](const QString& text) {
        updateBelow();
        Q_EMIT textChanged(text);
    });
    connect(input_, &QLineEdit::returnPressed, this, &FormField::submitted);
    updateBelow();
}

QString FormField::text() const {
    return input_->text();
}

void FormField::setText(const QString& text) {
    input_->setText(text);
}

// A server error stands in for the validator, which is not run until that error is cleared.
// Editing the text does not clear it here, so the owner must do so before validating a corrected
// value.
bool FormField::validate() {
    std::optional<QString> message = serverError_;
    if (!message && options_.validator)
        message = options_.validator(text());
    showMessage(message);
    return !message;
}

void FormField::setServerError(const std::optional<QString>& message) {
    // Compared before serverError_ is overwritten: clearing the server's error removes the message
    // only if it is the one on show, so a validator's message stays.
    const bool showingServer = error_ && error_ == serverError_;
    serverError_ = message;
    if (message)
        showMessage(message);
    else if (showingServer)
        showMessage(std::nullopt);
}

void FormField::setHelpText(const QString& text) {
    help_ = text;
    updateBelow();
}

bool FormField::isTextVisible() const {
    return input_->echoMode() == QLineEdit::Normal;
}

void FormField::setTextVisible(bool visible) {
    input_->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    if (toggle_) {
        // A crossed eye while the text is hidden, an open one while it shows.
        toggle_->setIcon(
            icon(visible ? QStringLiteral(u"visibility") : QStringLiteral(u"visibility_off"),
                 mutedColor(this), 20));
    }
}

void FormField::showMessage(const std::optional<QString>& message) {
    error_ = message;
    updateBelow();
}

// An error hides the help text, which comes back once the error is cleared. The counter needs both
// the counter option and a positive maxLength, and then reads for example 3/20.
void FormField::updateBelow() {
    setTextColor(message_, error_ ? errorColor() : mutedColor(this));
    message_->setText(error_ ? *error_ : help_);
    message_->setVisible(!message_->text().isEmpty());
    const bool counting = options_.counter && options_.maxLength > 0;
    counter_->setVisible(counting);
    if (counting)
        counter_->setText(QStringLiteral(u"%1/%2").arg(text().size()).arg(options_.maxLength));
    // Tests the text rather than isVisible(), which is false for any child of a window not yet
    // shown. With nothing to show, the whole row is hidden and takes no room.
    below_->setVisible(counting || !message_->text().isEmpty());
}

// Drops the refused characters and keeps the cursor beside the same neighbours. If only digits are
// accepted, "12a3" with the cursor at 3 becomes "123" with the cursor at 2.
void FormField::filterTyped(const QString& text) {
    if (!options_.accepts)
        return;
    const int cursor = input_->cursorPosition();
    QString kept;
    int droppedBeforeCursor = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (options_.accepts(text.at(i)))
            kept.append(text.at(i));
        else if (i < cursor)
            ++droppedBeforeCursor;
    }
    if (kept == text)
        return;
    // setText() moves the cursor to the end, hence the next line. It does not emit textEdited, so
    // this filter is not entered again.
    input_->setText(kept);
    input_->setCursorPosition(cursor - droppedBeforeCursor);
}

void FormFields::add(FormField* field) {
    fields_.emplace_back(field);
}

// The check must be callable, as validate() calls it without testing for an empty function.
void FormFields::addCheck(std::function<bool()> check) {
    checks_.push_back(std::move(check));
}

// Gives the first field with the key if several share it, and null when there is none.
FormField* FormFields::field(const QString& key) const {
    for (const auto& field : fields_) {
        if (field && field->key() == key)
            return field;
    }
    return nullptr;
}

// Does not stop at the first failure, so that every invalid field shows its message at once; the
// extra checks run even when a field has failed.
bool FormFields::validate() {
    bool valid = true;
    for (const auto& field : fields_) {
        if (field && !field->validate())
            valid = false;
    }
    for (const auto& check : checks_) {
        if (!check())
            valid = false;
    }
    return valid;
}

void FormFields::applyServerErrors(const QMap<QString, QString>& errors) {
    for (const auto& field : fields_) {
        if (!field)
            continue;
        const auto found = errors.constFind(field->key());
        // A field missing from the map loses its earlier server error. A key that matches no field
        // is passed over without a message.
        field->setServerError(found == errors.constEnd() ? std::nullopt
                                                         : std::optional<QString>(*found));
    }
    // Shows the new errors and runs the validators of the fields that got none.
    validate();
}

// Runs no validator, so a message that came from one stays on show.
void FormFields::clearServerErrors() {
    for (const auto& field : fields_) {
        if (field)
            field->setServerError(std::nullopt);
    }
}

} // namespace zuvo
