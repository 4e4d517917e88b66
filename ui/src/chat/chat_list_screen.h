#pragma once

#include "core/src/models/conversation.h"
#include "ui/src/common/record_list.h"
#include "ui/src/common/screen_page.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;
class QTimer;

namespace kit {
class ProviderContainer;
}

namespace zuvo {

class ChatRepository;

namespace chat_screens {

// The first user-perceived character of text (a letter with its marks), empty for empty text.
QString firstCharacter(const QString& text);
// The second line of a conversation's row: the last message, "مرفق" for a message without
// text, "ابدأ المحادثة" when there is none.
QString conversationSubtitle(const Conversation& conversation);

using ConversationModel = RecordListModel<Conversation>;
ConversationModel* conversationModel(QObject* parent);

// Paints a conversation's row: the avatar with the name's first character at the start, the
// name (heavier while unread) over the last message, the time and the unread dot at the end.
class ConversationDelegate : public RecordDelegate {
    Q_OBJECT

public:
    ConversationDelegate(RecordListView* view, QColor accent);

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override;

private:
    QColor accent_;
};

} // namespace chat_screens

// The facility's conversations in the server's order, the unread ones marked; a click opens
// one. Loads when made and quietly every 20 seconds for as long as it exists. The list belongs
// to the repository it was loaded from: given another repository (another facility) it
// drops that list, shows the spinner and loads at once, and answers of the other repository
// never reach the screen, so no conversation of another facility is shown or opened.
class ChatListScreen : public ScreenPage {
    Q_OBJECT

public:
    using Open = std::function<void(const Conversation&)>;

    ChatListScreen(std::shared_ptr<ChatRepository> repository, Open open, const QString& title,
                   QColor accent, const kit::PageContext& page, QWidget* parent = nullptr);

    void setRepository(std::shared_ptr<ChatRepository> repository);
    const std::shared_ptr<ChatRepository>& repository() const { return repository_; }

    // One load of the list; a quiet one shows no failure.
    QCoro::Task<> load(bool quiet = false);

    // Absent until the first load of this repository succeeded.
    const std::optional<QList<Conversation>>& conversations() const { return conversations_; }
    chat_screens::ConversationModel* model() const { return model_; }
    RecordListView* listView() const { return list_; }
    QTimer* reloadTimer() const { return timer_; }

private:
    static QCoro::Task<> doLoad(QPointer<ChatListScreen> self,
                                std::shared_ptr<ChatRepository> repository, bool quiet);
    void present();

    std::shared_ptr<ChatRepository> repository_;
    Open open_;
    QColor accent_;
    std::optional<QList<Conversation>> conversations_;
    std::exception_ptr error_;
    QTimer* timer_;
    QStackedWidget* stack_;
    QWidget* spinner_;
    QWidget* errorHolder_;
    QWidget* empty_;
    RecordListView* list_;
    chat_screens::ConversationModel* model_;
};

// The chat tab of a facility: the conversation list on the facility's chat repository, titled
// "المحادثات".
class FacilityChatTab : public QWidget {
    Q_OBJECT

public:
    FacilityChatTab(kit::ProviderContainer& container, qint64 facilityId, ChatListScreen::Open open,
                    QColor accent, const kit::PageContext& page, QWidget* parent = nullptr);

    ChatListScreen* screen() const { return screen_; }

private:
    ChatListScreen* screen_;
};

} // namespace zuvo
