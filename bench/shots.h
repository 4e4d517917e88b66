#pragma once

// What the picture programs share: the application set up as the laboratory sets it up, the
// folder the pictures go to (the first argument, "shots" without one), time for the answers to
// arrive and the frames to be painted, and saving a widget's picture there.

#include "bench/bench_support.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/main/app_look.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QString>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <any>
#include <functional>
#include <utility>
#include <vector>

namespace bench {

class Shots {
public:
    // settleMs: how long settle() runs the event loop when not told.
    Shots(int& argc, char** argv, int settleMs)
        : app(argc, argv),
          folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots")),
          settleMs_(settleMs) {
        QDir().mkpath(folder);
        zuvo::lab::prepareApplication(app, dataDir());
    }

    void theme(kit::ColorScheme scheme) { zuvo::lab::applyTheme(app, scheme); }

    // Runs the event loop for ms milliseconds: answers arrive, timers fire, frames are painted.
    static void settle(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void settle() const { settle(settleMs_); }

    // Writes folder/name.png.
    void save(const QPixmap& picture, const QString& name) const {
        picture.save(folder + u'/' + name + QStringLiteral(".png"));
    }
    void save(QWidget* widget, const QString& name) const { save(widget->grab(), name); }

    QApplication app;
    const QString folder;

private:
    int settleMs_;
};

// A window showing pages pushed as a tile pushes them, above a blank root page.
struct PageStage {
    PageStage(int width, int height) : router(blankRoot(), QStringLiteral("/")), view(&router) {
        view.resize(width, height);
        view.show();
    }

    // Pushes the page; its push is kept until the stage goes.
    void push(kit::PageBuilder build) { pages.push_back(router.pushPage(std::move(build))); }

    // Pushes the page, lets it load and paint, and saves its picture as name.
    void shoot(const Shots& shots, kit::PageBuilder build, const QString& name) {
        push(std::move(build));
        shots.settle();
        shots.save(&view, name);
    }
    // shoot with the pictures' names after prefix.
    std::function<void(kit::PageBuilder, const QString&)> shooter(const Shots& shots,
                                                                  QString prefix) {
        return [this, &shots, prefix](kit::PageBuilder build, const QString& name) {
            shoot(shots, std::move(build), prefix + name);
        };
    }

    static kit::RouteTable blankRoot() {
        kit::RouteTable table;
        table.routes = {{QStringLiteral("/"), [](const kit::PageContext&) { return new QWidget; }}};
        return table;
    }

    kit::Router router;
    kit::RouterView view;
    std::vector<QCoro::Task<std::any>> pages;
};

} // namespace bench
