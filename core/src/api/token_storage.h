#pragma once

#include "kit/platform/secure_storage.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace zuvo {

// The bearer token in secure storage under one key, with an in-memory cache in front.
// Lives as long as its callers (the provider container keeps it for the whole run).
class TokenStorage {
public:
    // The core's key; the laboratory application builds its own storage with its key.
    static inline const QString defaultKey = QStringLiteral("zuvo.token.app");

    explicit TokenStorage(std::shared_ptr<kit::SecureStorage> storage, QString key = defaultKey);

    // The cached token, else the stored one (cached when found). An empty stored text counts as
    // no token. Nothing found caches nothing, so the next read asks the storage again.
    QCoro::Task<std::optional<QString>> read();
    // Sets the cache first, then stores.
    QCoro::Task<> write(QString token);
    // Empties the cache first, then removes the key.
    QCoro::Task<> clear();

    const QString& key() const { return key_; }

private:
    std::shared_ptr<kit::SecureStorage> storage_;
    QString key_;
    std::optional<QString> cached_;
    quint64 generation_ = 0; // bumped by every write and clear
};

} // namespace zuvo
