#pragma once

#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <chrono>
#include <exception>

class QLabel;

namespace zuvo {

// How long a message stays on screen.
inline constexpr std::chrono::milliseconds kMessageDuration{4000};

// The text shown for a failure: an ApiException's message, else "حدثت مشكلة. حاول مرة أخرى.".
// Nothing else of the error is ever shown.
QString errorMessage(std::exception_ptr error);
QString errorMessage(const std::exception& error);

// Replaces the message on the bar of context's window at once with errorMessage(error) on red,
// for kMessageDuration. A null context does nothing.
void showError(QWidget* context, std::exception_ptr error);
void showError(QWidget* context, const std::exception& error);
// The same with text on the theme's message background (its inverse surface).
void showInfo(QWidget* context, const QString& text);

// The dynamic property that marks a page's bottom bar (its actions): the message bar shows above
// it, never over it.
inline constexpr char kPageBottomBar[] = "pageBottomBar";

// The message bar of one top-level window: across the bottom of the window, over its content
// but above the shown page's bottom bar. It belongs to the window, so it outlives the page that
// showed the message.
class MessageBar : public QWidget {
    Q_OBJECT

public:
    // The bar of context's window, made on first use.
    static MessageBar* of(QWidget* context);

    // Hides whatever shows now and shows text on background for kMessageDuration.
    void showMessage(const QString& text, const QColor& background, const QColor& foreground);
    void dismiss();
    // Moves the bar of context's window, if one shows, after the page's bottom bar changed.
    static void reposition(QWidget* context);

    QString text() const;
    QColor background() const { return background_; }
    // Milliseconds until the message hides; -1 when none shows.
    int remainingTime() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit MessageBar(QWidget* window);
    void place();

    QLabel* label_;
    QTimer timer_;
    QColor background_;
};

} // namespace zuvo
