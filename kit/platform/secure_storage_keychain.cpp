#include "kit/platform/secure_storage_keychain.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <QtCore/QScopedPointer>

namespace kit {

namespace {

using JobPointer = QScopedPointer<QKeychain::Job, QScopedPointerDeleteLater>;

// Runs a prepared job to its end. The job is deleted later, never inside its own signal.
QCoro::Task<QKeychain::Error> run(QKeychain::Job* job) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    co_return job->error();
}

[[noreturn]] void fail(const QKeychain::Job& job) {
    throw SecureStorageError("secure storage: " + job.errorString().toStdString());
}

} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
    JobPointer job(new QKeychain::ReadPasswordJob(service_));
    job->setKey(key);
    const QKeychain::Error error = co_await run(job.data());
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (error != QKeychain::NoError)
        fail(*job);
    co_return static_cast<QKeychain::ReadPasswordJob*>(job.data())->textData();
}

QCoro::Task<> KeychainSecureStorage::write(QString key, QString value) {
    auto* writeJob = new QKeychain::WritePasswordJob(service_);
    JobPointer job(writeJob);
    writeJob->setKey(key);
    writeJob->setTextData(value);
    if (co_await run(job.data()) != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<> KeychainSecureStorage::remove(QString key) {
    JobPointer job(new QKeychain::DeletePasswordJob(service_));
    job->setKey(key);
    const QKeychain::Error error = co_await run(job.data());
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        fail(*job);
}

} // namespace kit
