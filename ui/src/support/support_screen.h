#pragma once

#include "core/src/json/json.h"
#include "core/src/models/support_ticket.h"
#include "ui/src/common/record_list.h"
#include "ui/src/common/screen_page.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#endif

class QButtonGroup;
class QLabel;
class QPlainTextEdit;

namespace zuvo {

class BusyButton;

namespace support_screen {

struct Topic {
    QString key; // sent
    QString label;
};
// The topics offered, in order.
const QList<Topic>& topics();

// One message to support, as the list gives it (supportTicketsOf reads them).
using Ticket = SupportTicket;
// The topic's label for a known key, else the key itself.
QString topicTitle(const QString& topic);

// The user's tickets, loaded afresh on every opening (dropped when unwatched).
extern const kit::AsyncProvider<QList<Ticket>> ticketsProvider;

// What a ticket's card shows: the topic's title in bold, the body, then the reply after "الرد: "
// in green or "بانتظار الرد" in amber.
struct TicketTexts {
    QString topic;
    QString body;
    QString status;
    QColor statusColour;
};
TicketTexts ticketTexts(const Ticket& ticket);

// A ticket in its place in the list (tickets carry no id).
struct PlacedTicket {
    qint64 place = 0;
    Ticket ticket;
    bool operator==(const PlacedTicket&) const = default;
};
using TicketModel = RecordListModel<PlacedTicket>;

// The tickets ("ticketList"), painted and as tall as their cards, inside the scrolling page; the
// texts of a card are made when it is measured or painted.
class TicketList : public RecordListView {
    Q_OBJECT

public:
    explicit TicketList(QWidget* parent = nullptr);

    TicketModel* tickets() const { return model_; }
    void setTickets(const QList<Ticket>& tickets);

private:
    TicketModel* model_;
};

} // namespace support_screen

// Writing to the platform's support by topic, and the earlier messages with their replies.
class SupportScreen : public ScreenPage {
    Q_OBJECT

public:
    static constexpr int kMessageMaxLength = 2000;

    SupportScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                  QWidget* parent = nullptr);

    std::optional<QString> topic() const { return topic_; }

private:
    QCoro::Task<> send();
    void limitMessage();
    QWidget* ticketList(const QList<support_screen::Ticket>& tickets) const;
    // Puts new tickets into the list on screen; false when none is there.
    static bool showTickets(QWidget* shown, const QList<support_screen::Ticket>& tickets);

    kit::ProviderContainer& container_;
    std::optional<QString> topic_;
    QButtonGroup* chips_;
    QPlainTextEdit* message_;
    QLabel* counter_;
    BusyButton* send_;
};

} // namespace zuvo
