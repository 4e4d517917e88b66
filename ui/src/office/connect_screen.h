#pragma once

#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/connect_records.h"
#include "kit/state/provider_container.h"
#endif

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include <optional>

namespace zuvo {

namespace connect_screen {

// The facility's keys and webhooks, dropped as soon as no page watches them.
extern const kit::AsyncProviderFamily<QList<ApiKeyItem>, qint64> keysProvider;
extern const kit::AsyncProviderFamily<QList<WebhookItem>, qint64> webhooksProvider;

// A one-field dialog: the trimmed text, or absent for "رجوع", a blank text or a click outside.
QCoro::Task<std::optional<QString>> ask(QWidget* context, QString title, QString hint,
                                        bool ltr = false);

// The line under a key's name: its prefix, then revoked, never used or the time of last use.
QString keySubtitle(const ApiKeyItem& key);
// What a test of a webhook reports, from the first delivery the server lists.
QString testReport(const std::optional<WebhookDeliveryItem>& first);

} // namespace connect_screen

// "الربط بنظامك (API)" ("connectScreen"): the facility's API keys and webhooks. A new key or
// signing secret is shown once, in its dialog, and kept nowhere.
class ConnectScreen : public ScreenPage {
    Q_OBJECT

public:
    ConnectScreen(kit::ProviderContainer& container, qint64 facilityId,
                  const kit::PageContext& page, QWidget* parent = nullptr);

    kit::ProviderContainer& container() const { return container_; }
    qint64 facilityId() const { return facilityId_; }

private:
    QWidget* keysList(const QList<ApiKeyItem>& keys);
    QWidget* webhooksList(const QList<WebhookItem>& hooks);
    QWidget* keyCard(const ApiKeyItem& key, QWidget* parent);
    static QCoro::Task<> newKey(QPointer<ConnectScreen> self);
    static QCoro::Task<> revoke(QPointer<ConnectScreen> self, qint64 keyId);
    static QCoro::Task<> newWebhook(QPointer<ConnectScreen> self);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
};

// One webhook with its menu: test, pause or resume, delete ("webhookCard").
class WebhookCard : public QFrame {
    Q_OBJECT

public:
    WebhookCard(ConnectScreen* screen, const WebhookItem& hook, QWidget* parent = nullptr);

private:
    enum class Step { test, toggle, remove };
    static QCoro::Task<> run(QPointer<ConnectScreen> screen, WebhookItem hook, Step step);

    QPointer<ConnectScreen> screen_;
    WebhookItem hook_;
};

} // namespace zuvo
