#include "kit/platform/secure_storage_keychain.h"

#include "kit/async/once_signal.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <functional>
#include <optional>

namespace kit {

namespace {

// What a finished job tells.
struct Outcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text; // what a read found
};

} // namespace

// Lives in the application's thread; the keychain's thread reaches it only through a weak
// pointer inside a call queued to that thread.
struct KeychainSecureStorage::Pending {
    Pending() = default;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    // The waiting coroutine resumes inside an event of finished and may let go of this there:
    // the signal's object goes later.
    ~Pending() { finished->deleteLater(); }

    std::optional<Outcome> outcome;
    OnceSignal* finished = new OnceSignal;
};

namespace {

using Pending = KeychainSecureStorage::Pending;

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

// Runs the job that make builds in the keychain's thread; its outcome is handed to the
// application's thread by a queued call, unless nothing waits for it any more.
std::shared_ptr<Pending> runJob(std::function<QKeychain::Job*()> make) {
    auto pending = std::make_shared<Pending>();
    QObject* context = KeychainThread::context();
    QMetaObject::invokeMethod(
        context,
        [context, weak = std::weak_ptr<Pending>(pending), make = std::move(make)] {
            QKeychain::Job* job = make();
            job->setParent(context);
            job->setInsecureFallback(false);
            // Deletes the job later, never inside its own signal.
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, job, [weak](QKeychain::Job* done) {
                Outcome outcome{done->error(), done->errorString(), {}};
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                    outcome.text = read->textData();
                QMetaObject::invokeMethod(
                    qApp,
                    [weak, outcome = std::move(outcome)] {
                        if (const std::shared_ptr<Pending> waiting = weak.lock()) {
                            waiting->outcome = outcome;
                            waiting->finished->end(0);
                        }
                    },
                    Qt::QueuedConnection);
            });
            job->start();
        },
        Qt::QueuedConnection);
    return pending;
}

std::shared_ptr<Pending> startRead(const QString& service, const QString& key) {
    return runJob([service, key] {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return job;
    });
}

std::shared_ptr<Pending> startWrite(const QString& service, const QString& key,
                                    const QString& value) {
    return runJob([service, key, value] {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        return job;
    });
}

std::shared_ptr<Pending> startRemove(const QString& service, const QString& key) {
    return runJob([service, key] {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    });
}

QCoro::Task<Outcome> outcomeOf(std::shared_ptr<Pending> pending) {
    if (!pending->outcome)
        co_await qCoro(pending->finished, &OnceSignal::ended);
    // Copies: QCoro moves from an lvalue given to co_return.
    co_return Outcome(*pending->outcome);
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
    std::shared_ptr<Pending> pending =
        ahead_.contains(key) ? ahead_.take(key) : startRead(service_, key);
    const Outcome outcome = co_await outcomeOf(std::move(pending));
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        fail(outcome);
    co_return std::optional<QString>(outcome.text);
}

QCoro::Task<> KeychainSecureStorage::write(QString key, QString value) {
    // Asked for after the read ahead, so the keychain stores it after that read has answered.
    ahead_.remove(key);
    // Started outside the co_await: temporaries inside one are destroyed twice by GCC 12.
    std::shared_ptr<Pending> pending = startWrite(service_, key, value);
    const Outcome outcome = co_await outcomeOf(std::move(pending));
    if (outcome.error != QKeychain::NoError)
        fail(outcome);
}

QCoro::Task<> KeychainSecureStorage::remove(QString key) {
    ahead_.remove(key);
    std::shared_ptr<Pending> pending = startRemove(service_, key);
    const Outcome outcome = co_await outcomeOf(std::move(pending));
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        fail(outcome);
}

} // namespace kit
