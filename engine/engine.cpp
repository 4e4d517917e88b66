#include "engine/engine.h"

#include <QtCore/QEvent>
#include <QtCore/QLibrary>
#include <QtCore/QPointer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <thread>
#include <vector>

namespace zuvo::engine {

namespace {

// Fires its callback after the watched widget has handled its first paint event.
class FirstFrameWatcher : public QObject {
public:
    FirstFrameWatcher(QWidget* view, std::function<void()> callback)
        : QObject(view), callback_(std::move(callback)) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && callback_) {
            watched->removeEventFilter(this);
            auto callback = std::move(callback_);
            callback_ = nullptr;
            QMetaObject::invokeMethod(
                this, [callback] { callback(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> callback_;
};

} // namespace

struct Engine::Private {
    std::unique_ptr<QApplication> application;
    QLibrary library;
    EntryPoint entry = nullptr;
    // Reads the system's fonts while the application code loads.
    std::thread fonts;
};

Engine::Engine(int& argc, char** argv) : d(std::make_unique<Private>()) {
    d->application = std::make_unique<QApplication>(argc, argv);
    // The system's font list (the font configuration's files parsed, every font looked up) is the
    // longest step before a first frame that does not need the application code: it is read in
    // a thread of its own while that code loads; the font database's own lock makes any earlier
    // use of a font wait for it.
    d->fonts = std::thread([] { (void)QFontDatabase::families(); });
}

Engine::~Engine() {
    if (d->fonts.joinable())
        d->fonts.join();
}

QWidget* Engine::createView(QSize logicalSize) {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("engineView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view->resize(logicalSize);
    return view;
}

bool Engine::loadApp(const QString& dataDir, QString* error) {
    d->library.setFileName(dataDir + QStringLiteral("/app.so"));
    if (!d->library.load()) {
        if (error)
            *error = d->library.errorString();
        return false;
    }
    d->entry = reinterpret_cast<EntryPoint>(d->library.resolve(kEntrySymbol));
    if (!d->entry) {
        if (error)
            *error = d->library.errorString();
        return false;
    }
    return true;
}

int Engine::runEntry(QWidget* view, const QStringList& arguments) {
    if (!d->entry)
        return 1;
    std::vector<QByteArray> utf8;
    utf8.reserve(arguments.size());
    for (const auto& argument : arguments)
        utf8.push_back(argument.toUtf8());
    std::vector<const char*> argv;
    for (const auto& bytes : utf8)
        argv.push_back(bytes.constData());
    argv.push_back(nullptr);
    return d->entry(view, static_cast<int>(utf8.size()), argv.data());
}

void Engine::onFirstFrame(QWidget* view, std::function<void()> callback) {
    new FirstFrameWatcher(view, std::move(callback));
}

int Engine::exec() {
    return QApplication::exec();
}

} // namespace zuvo::engine
