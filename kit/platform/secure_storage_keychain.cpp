#include "kit/platform/secure_storage_keychain.h"

#include <QCoro/QCoroFuture>
#include <qt6keychain/keychain.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPromise>
#include <QtCore/QThread>

#include <functional>
#include <memory>

namespace kit {

struct KeychainSecureStorage::Outcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text; // what a read found
};

namespace {

using Outcome = KeychainSecureStorage::Outcome;

// The thread that owns every QtKeychain job of the process. QtKeychain runs its jobs one at a
// time through one queue for the whole process, which is not thread-safe and stays in the thread
// of the first job; libsecret answers in the event loop of the thread that asked. So every job is
// made, started and finished here, and the thread lasts as long as the application object.
class KeychainThread {
public:
    // The object in that thread that the jobs are posted to; started at the first call.
    static QObject* context() {
        static KeychainThread* running = nullptr;
        if (!running) {
            running = new KeychainThread;
            // Ends with the application object; a job still waiting goes with the context.
            qAddPostRoutine([] { delete std::exchange(running, nullptr); });
        }
        return running->context_;
    }

private:
    KeychainThread() : context_(new QObject) {
        thread_.setObjectName(QStringLiteral("keychain"));
        context_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
        thread_.start();
    }
    ~KeychainThread() {
        thread_.quit();
        thread_.wait();
    }

    QThread thread_;
    QObject* context_;
};

// Runs the job that make builds in the keychain's thread. The future ends there, and an awaiting
// coroutine resumes in its own thread through the future's queued signal.
QFuture<Outcome> runJob(std::function<QKeychain::Job*()> make) {
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    QObject* context = KeychainThread::context();
    QMetaObject::invokeMethod(
        context,
        [context, promise, make = std::move(make)] {
            QKeychain::Job* job = make();
            job->setParent(context);
            job->setInsecureFallback(false);
            // Deletes the job later, never inside its own signal.
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job* done) {
                Outcome outcome{done->error(), done->errorString(), {}};
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                    outcome.text = read->textData();
                promise->addResult(std::move(outcome));
                promise->finish();
            });
            job->start();
        },
        Qt::QueuedConnection);
    return future;
}

QFuture<Outcome> startRead(const QString& service, const QString& key) {
    return runJob([service, key] {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return job;
    });
}

QCoro::Task<Outcome> outcomeOf(QFuture<Outcome> future) {
    co_await future;
    // No result: the thread ended with the application before the job did.
    if (future.resultCount() == 0)
        co_return Outcome{QKeychain::OtherError, QStringLiteral("the keychain has stopped"), {}};
    co_return future.result();
}

[[noreturn]] void fail(const Outcome& outcome) {
    throw SecureStorageError("secure storage: " + outcome.errorString.toStdString());
}

} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service) : service_(std::move(service)) {}

KeychainSecureStorage::~KeychainSecureStorage() = default;

void KeychainSecureStorage::readAhead(QString key) {
    if (!ahead_.contains(key))
        ahead_.insert(key, startRead(service_, key));
}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
    // The answer of a read ahead is taken once; the next read asks again.
    QFuture<Outcome> future = ahead_.contains(key) ? ahead_.take(key) : startRead(service_, key);
    const Outcome outcome = co_await outcomeOf(std::move(future));
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        fail(outcome);
    co_return outcome.text;
}

QCoro::Task<> KeychainSecureStorage::write(QString key, QString value) {
    // Asked for after the read ahead, so the keychain stores it after that read has answered.
    ahead_.remove(key);
    const Outcome outcome = co_await outcomeOf(runJob([service = service_, key, value] {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        return job;
    }));
    if (outcome.error != QKeychain::NoError)
        fail(outcome);
}

QCoro::Task<> KeychainSecureStorage::remove(QString key) {
    ahead_.remove(key);
    const Outcome outcome = co_await outcomeOf(runJob([service = service_, key] {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    }));
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        fail(outcome);
}

} // namespace kit
