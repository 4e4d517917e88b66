#pragma once

// The rows of the sweep (bench/sweep.cpp): one per screen, each naming how the screen is opened,
// what the stand-in server answers and which widget shows its data. An area keeps its rows in a
// file of its own in this folder (rows_<area>.cpp, listed in bench/CMakeLists.txt):
//
//   const bench::sweep::Rows myRows{{
//       {.name = "my screen",
//        .location = u"/my-route"_s,
//        .fill = [](Server& s) { s.get(u"/provider/12/my-list"_s, myList(5000)); },
//        .shows = u"myList"_s},
//   }};

#include "bench/bench_app.h"
#include "bench/bench_data.h"
#include "kit/router/route_table.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

class QWidget;

namespace bench::sweep {

using Server = ServerThread;

// Builds a page that has no location of its own, as a shortcut or a tile pushes it.
using PageMaker = std::function<QWidget*(kit::ProviderContainer&, const kit::PageContext&)>;

struct Row {
    const char* name; // as printed
    // How it opens: a location of the router (a branch of the shell replaces the branch's page;
    // any other location is pushed above the page under it), or, without one, page is pushed.
    QString location;
    PageMaker page;
    // The stand-in server's answers to the screen's requests, set before each opening.
    std::function<void(Server&)> fill;
    // The objectName of the widget whose paint shows the data (it or a widget inside it); an item
    // view counts only once its model has rows.
    QString shows;
    // A reload as the user or the shell starts one; when empty, the page's refresh button
    // ("refreshButton") is clicked; a screen with neither has no reload figure.
    std::function<void(QWidget* page, kit::ProviderContainer&)> reload;
};

// An area's rows, added to the sweep where the object is defined (a namespace-scope constant).
struct Rows {
    explicit Rows(std::vector<Row> rows);
};

// Every row, in the order of the files' definitions.
std::vector<Row>& allRows();

// The laboratory whose screens the sweep opens, and the owner signed in to it.
inline constexpr qint64 kLab = 12;

} // namespace bench::sweep
