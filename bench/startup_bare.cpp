// The baseline of the start-up benchmark: a bare Qt Widgets window (linked with Qt Widgets
// only) that loads the same font files and shows one Arabic line in the text font. Prints
// "frame <microseconds since main>" at its first paint event and quits.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

namespace {

QElapsedTimer sinceMain;

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            std::printf("frame %lld\n", static_cast<long long>(sinceMain.nsecsElapsed() / 1000));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv) {
    sinceMain.start();
    QApplication app(argc, argv);
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets/fonts"));
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));

    QWidget window;
    window.resize(1366, 820);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral(u"زوفو لاب"), &window);
    QFont font(QStringLiteral("IBM Plex Sans Arabic"));
    font.setPixelSize(28);
    label->setFont(font);
    layout->addWidget(label);
    FirstFrame probe;
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
