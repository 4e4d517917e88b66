#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "ui/src/common/text_colors.h"
#include "ui/src/common/text_label.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QBoxLayout;
class QComboBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zuvo {

class FormField;
struct FieldOptions;

// Buttons carry their kind in the dynamic property "variant" ("filled", "outlined", "text") for
// the style sheet, and never become a dialog's default button on their own.
QPushButton* filledButton(const QString& text, const QString& objectName,
                          QWidget* parent = nullptr);
// A filled button that fills the width of its column, 52 px high: a form's main action.
QPushButton* primaryButton(const QString& text, const QString& objectName,
                           QWidget* parent = nullptr);
QPushButton* outlinedButton(const QString& text, const QString& objectName,
                            QWidget* parent = nullptr);
// A flat button; iconName, when given, is a Material icon in front of the text.
QPushButton* textButton(const QString& text, const QString& objectName, QWidget* parent = nullptr,
                        const QString& iconName = {});

// How a text label looks: pixel size (0: the widget's own), weight, colour (invalid: the
// palette's) and whether it wraps.
struct TextLook {
    int pixelSize = 0;
    QFont::Weight weight = QFont::Normal;
    QColor color;
    bool wrap = true;
};

// A label that shows text as plain text (never as rich text), with this object name. Its
// paragraph runs right to left in the right-to-left layout whatever the text's first letter
// (TextLabel); data inside a longer text is isolated by the caller with ltr().
QLabel* textLabel(const QString& text, const QString& objectName, QWidget* parent = nullptr,
                  TextLook look = {});

// Secondary text: the palette's muted role (PlaceholderText) at the small size (12 px) unless
// another is given.
QLabel* mutedText(const QString& text, const QString& objectName, QWidget* parent = nullptr,
                  int pixelSize = 12);

// The red line of a refusal under a field or in a dialog; hidden while it has no text.
class ErrorLine : public QLabel {
    Q_OBJECT

public:
    explicit ErrorLine(const QString& objectName, QWidget* parent = nullptr);
    // Shows text, or hides the line when it is empty.
    void showText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Keeps edit exactly lines lines of text high inside whatever padding and border the theme gives
// it (longer text scrolls inside); its paragraphs run in its layout direction.
void fitToLines(QPlainTextEdit* edit, int lines);

// A line field of a form, named objectName (its key when empty), added to into with stretch.
FormField* addField(QBoxLayout* into, QWidget* parent, FieldOptions options,
                    const QString& objectName = {}, int stretch = 0);

// A drop-down of a form under its label: the label (objectName + "Label"; Muted: the secondary
// text at 13 px) and the empty box (objectName), added to rows in that order.
enum class ChoiceLabel { Plain, Muted };
QComboBox* addChoice(QBoxLayout* rows, QWidget* parent, const QString& label,
                     const QString& objectName, ChoiceLabel look = ChoiceLabel::Plain);

// A task that is complete at once: what an action or a refresh with nothing to await returns.
QCoro::Task<> readyTask();

// A hairline across the column, in the theme's divider colour.
QFrame* divider(QWidget* parent = nullptr);

// A flat button that shows one Material icon of size, in colour (invalid: the palette's button
// text); toolTip names what it does.
QToolButton* iconButton(const QString& iconName, const QString& toolTip, const QString& objectName,
                        QWidget* parent, int size = 22, const QColor& colour = {});

// A selectable pill. Its icon shows always, or only while it is selected (a check mark).
enum class ChipIcon { Always, WhenSelected };
QPushButton* chip(const QString& label, const QString& iconName, ChipIcon shows,
                  const QString& objectName, QWidget* parent = nullptr);

// A card of the page (the style sheet's QFrame[card=true]) with this object name.
QFrame* card(const QString& objectName, QWidget* parent = nullptr);

// A section heading: medium title, weight 600, filling the row, horizontalPadding on both sides,
// 20 px above and 8 below.
class SectionTitle : public TextLabel {
    Q_OBJECT

public:
    explicit SectionTitle(const QString& text, int horizontalPadding = 16,
                          QWidget* parent = nullptr);
};

// A screen body: one column centred in the available width and at most maxWidth wide.
// Add the rows to column(). Scrolling::No leaves scrolling to the content (lists).
class BodyColumn : public QWidget {
    Q_OBJECT

public:
    enum class Scrolling { Yes, No };
    explicit BodyColumn(int maxWidth = 700, Scrolling scrolling = Scrolling::Yes,
                        QWidget* parent = nullptr);
    QVBoxLayout* column() const { return column_; }

private:
    QVBoxLayout* column_;
};

// The block shown for an empty list: the icon at 56 px, muted, and the text under it, centred.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(const QString& iconName, const QString& text, QWidget* parent = nullptr);
};

// The block shown for a failed load: cloud-off icon, the message and the button "حاول مجددًا"
// that calls retry.
class ErrorRetry : public QWidget {
    Q_OBJECT

public:
    ErrorRetry(const QString& message, std::function<void()> retry, QWidget* parent = nullptr);
};

} // namespace zuvo
