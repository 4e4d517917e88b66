#pragma once

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <optional>
#include <stdexcept>

namespace kit {

// The platform's store could not do what was asked (locked, unreachable, refused).
class SecureStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Secure key-value storage of texts. Every call is asynchronous and may fail with
// SecureStorageError; a key that holds nothing is not a failure.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    // The text stored under key, absent when there is none.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing a key that holds nothing succeeds.
    virtual QCoro::Task<> remove(QString key) = 0;
    // Starts reading key now, so that the next read of it may be answered sooner with what the
    // storage held then; a write or remove of key in between drops that answer. Storages that
    // answer at once do nothing.
    virtual void readAhead(QString /*key*/) {}
};

} // namespace kit
