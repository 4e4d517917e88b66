// The baseline of the start-up and memory benchmarks: a bare Qt Widgets window (linked with Qt
// Widgets only) that loads the same font files and shows one Arabic line in the text font.
// Prints "frame <microseconds since main>" at its first paint event and quits; with --rss it
// prints "rss <MiB>" (its resident memory) once that frame is done instead.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "bench/bench_support.h"

#include <cstdio>
#include <cstring>

namespace {

QElapsedTimer sinceMain;
bool reportMemory = false;

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            if (!reportMemory) {
                std::printf("frame %lld\n",
                            static_cast<long long>(sinceMain.nsecsElapsed() / 1000));
                std::fflush(stdout);
            }
            QTimer::singleShot(0, qApp, [] {
                if (reportMemory) {
                    std::printf("rss %.2f\n", bench::residentMiB());
                    std::fflush(stdout);
                }
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv) {
    sinceMain.start();
    for (int i = 1; i < argc; ++i)
        reportMemory = reportMemory || std::strcmp(argv[i], "--rss") == 0;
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
