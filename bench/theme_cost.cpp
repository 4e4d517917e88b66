// What the theme costs per widget: 1,000 labels, cards, buttons or fields of the form kit,
// created in one column, polished and laid out, the window painted once, in the application's theme
// against a bare QApplication with the same font. Each figure comes from a fresh process (so that
// the resident memory is that of the widgets alone); the table gives min / median / max over the
// runs.
//
//   theme_cost_bench            runs every case 7 times and prints the table
//   theme_cost_bench bare|theme label|card|button|field     one run: "<ms> <KiB>"

#include "bench/bench_support.h"
#include "kit/platform/color_scheme.h"
#include "lab/main/app_look.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kWidgets = 1000;
constexpr int kRuns = 7;

// Resident memory of this process in KiB.
long residentKiB() {
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : 0;
}

QWidget* make(const QString& kind, int i, QWidget* parent) {
    using namespace zuvo;
    const QString name = u"w%1"_s.arg(i);
    if (kind == u"label") {
        // As the screens use them: plain, emphasised and secondary texts.
        switch (i % 3) {
        case 0:
            return textLabel(u"صورة دم كاملة CBC"_s, name, parent);
        case 1:
            return textLabel(u"طلب LAB-%1"_s.arg(i), name, parent,
                             {.pixelSize = 16, .weight = QFont::DemiBold});
        default:
            return mutedText(u"منذ ٥ دقائق"_s, name, parent);
        }
    }
    if (kind == u"card") {
        QFrame* frame = card(name, parent);
        auto* column = new QVBoxLayout(frame);
        column->addWidget(textLabel(u"المريض"_s, name + u"t"_s, frame));
        return frame;
    }
    if (kind == u"button") {
        switch (i % 3) {
        case 0:
            return filledButton(u"سعّر الطلب"_s, name, parent);
        case 1:
            return outlinedButton(u"رفض"_s, name, parent);
        default:
            return textButton(u"إضافة صنف"_s, name, parent, u"add"_s);
        }
    }
    return new FormField({.key = name, .label = u"اسم التحليل"_s}, parent);
}

int runOne(int argc, char** argv, const QString& mode, const QString& kind) {
    QApplication app(argc, argv);
    const QString data = bench::dataDir();
    if (mode == u"theme") {
        zuvo::lab::prepareApplication(app, data);
        zuvo::lab::applyTheme(app, kit::ColorScheme::Light);
    } else {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        zuvo::loadAppFonts(data);
        QApplication::setFont(QFont(u"IBM Plex Sans Arabic"_s));
    }
    // The window itself, shown once, is not counted.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    window.resize(480, 800);
    window.show();
    QApplication::processEvents();

    const long before = residentKiB();
    QElapsedTimer timer;
    timer.start();
    // In a scroll area, as screens hold long columns, so that the window keeps its size.
    auto* scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* rows = new QVBoxLayout(holder);
    for (int i = 0; i < kWidgets; ++i)
        rows->addWidget(make(kind, i, holder));
    scroll->setWidget(holder);
    column->addWidget(scroll);
    scroll->show();
    // Polish and lay out every widget, and paint the window's view of them.
    QApplication::processEvents();
    window.repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const long kib = residentKiB() - before;
    std::printf("%.2f %ld\n", ms, kib);
    return 0;
}

struct Figures {
    std::vector<double> ms, kib;
};

std::string spread(std::vector<double> v, double scale) {
    std::sort(v.begin(), v.end());
    char text[96];
    std::snprintf(text, sizeof text, "%7.1f / %7.1f / %7.1f", v.front() * scale,
                  bench::median(v) * scale, v.back() * scale);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3)
        return runOne(argc, argv, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    std::printf("per widget, %d widgets, %d fresh processes each (min / median / max)\n", kWidgets,
                kRuns);
    std::printf("%-8s %-6s %-27s %-27s\n", "kind", "mode", "time us/widget", "memory KiB/widget");
    for (const QString& kind : {u"label"_s, u"card"_s, u"button"_s, u"field"_s}) {
        std::map<QString, Figures> byMode;
        for (const QString& mode : {u"bare"_s, u"theme"_s}) {
            Figures f;
            // Alternate nothing else: each run is its own process.
            for (int run = 0; run < kRuns; ++run) {
                QProcess child;
                child.start(QCoreApplication::applicationFilePath(), {mode, kind});
                child.waitForFinished(120'000);
                const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
                if (out.size() != 2)
                    continue;
                f.ms.push_back(out.at(0).toDouble());
                f.kib.push_back(out.at(1).toDouble());
            }
            if (f.ms.empty())
                continue;
            std::printf("%-8s %-6s %-27s %-27s\n", qPrintable(kind), qPrintable(mode),
                        spread(f.ms, 1000.0 / kWidgets).c_str(),
                        spread(f.kib, 1.0 / kWidgets).c_str());
            byMode[mode] = f;
        }
        // The theme may add half again to a widget's time and memory; an app-wide style sheet
        // doubles both.
        const Figures& bare = byMode[u"bare"_s];
        const Figures& theme = byMode[u"theme"_s];
        if (bare.ms.empty() || theme.ms.empty()) {
            std::fprintf(stderr, "the %s runs reported nothing\n", qPrintable(kind));
            ++bench::missedTargets();
            continue;
        }
        const std::string what = "theme over bare, " + kind.toStdString();
        bench::expectAtMost((what + ", time (medians)").c_str(),
                            bench::median(theme.ms) / bench::median(bare.ms), 1.5, "x");
        bench::expectAtMost((what + ", memory (medians)").c_str(),
                            bench::median(theme.kib) / std::max(1.0, bench::median(bare.kib)), 1.5,
                            "x");
    }
    return bench::exitCode();
}
