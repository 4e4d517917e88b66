/*
 * Starts the application in a plain Qt window: the engine makes the view, loads the code from the
 * data folder beside the program, and runs the entry with the command-line arguments. The window
 * is shown only after both steps succeed, so a failed start ends with a non-zero exit code and no
 * window.
 */
#include "engine/engine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    // Comes first because the arguments and the widgets below need the application object; being
    // declared before the window, it is also destroyed after it.
    zuvo::engine::Engine engine(argc, argv);

    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program's name, which the entry does not get.
    if (!arguments.isEmpty())
        arguments.removeFirst();

    QWidget window;
    window.setWindowTitle(QStringLiteral(u"زوفو لاب"));
    window.setGeometry(10, 10, 1366, 820);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* view = engine.createView(QSize(1366, 820));
    layout->addWidget(view);

    const QString dataDir = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    QString error;
    if (!engine.loadApp(dataDir, &error)) {
        std::fprintf(stderr, "zuvo_lab: cannot load the application code: %s\n", qPrintable(error));
        return 1;
    }
    const int started = engine.runEntry(view, arguments);
    if (started != 0)
        return started;
    window.show();
    return engine.exec();
}
