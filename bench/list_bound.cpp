// What one list answer can cost: the peak resident memory that the order inbox's read of one
// answer adds (the request, the answer's bytes, its records), over real HTTP from the stand-in
// server, for
//   - 200,000 minimal orders ({"id":n}): refused as too large, before a record is made;
//   - 100,000 minimal orders, the longest list read: held;
//   - realistic orders up to the answer's byte cap (about 30 MiB of them), the largest realistic
//     answer read, which the minimal list is paired with.
// The peak is VmHWM, reset before each read (/proc/self/clear_refs); the answer is built first.
// Targets: the refusal adds at most 64 MiB; the longest minimal list adds at most 2.5 times what
// the largest realistic answer adds. Each read runs `runs` times, each in a fresh process (a read
// after another reuses the memory it freed), and the median is taken.
//
//   list_bound_bench [runs]   (default 3)

#include "bench/bench_support.h"
#include "core/src/api/api_client.h"
#include "core/src/repositories/provider_order_repository.h"
#include "kit/platform/fake_secure_storage.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/stand_in_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace zuvo;
using namespace bench;
using zuvo::test::Answer;
using zuvo::test::StandInServer;

namespace {

// VmHWM in MiB, the peak since the last reset.
double peakMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

QByteArray minimalOrders(int count) {
    QByteArray text = R"({"data":[)";
    for (int i = 0; i < count; ++i)
        text += (i ? ",{\"id\":" : "{\"id\":") + QByteArray::number(70'000 + i) + '}';
    return text + R"(],"meta":{"current_page":1,"last_page":1,"total":)" +
           QByteArray::number(count) + "}}";
}

// An order as the inbox lists it: patient, tests, requested lines, money and dates.
QByteArray realisticOrder(int i) {
    const QByteArray id = QByteArray::number(70'000 + i);
    return R"({"id":)" + id + R"(,"code":"LAB-)" + id +
           R"(","type":"lab","status":"pending","fulfilment":"pickup",)"
           R"("created_at":"2026-03-01T09:15:00.000000Z","notes":"صائم منذ الليل",)"
           R"("substitutes":"ask","contact_phone":"01012345678","items_total":290.5,)"
           R"("delivery_fee":0,"total":290.5,"respond_by":"2026-03-01T10:15:00.000000Z",)"
           R"("items":[{"id":)" +
           id +
           R"(1,"name":"صورة دم كاملة CBC","quantity":1,)"
           R"("unit_price":85,"available":true,"line_total":85},{"id":)" +
           id +
           R"(2,"name":"سكر صائم","quantity":1,"unit_price":"120.50","available":true,)"
           R"("line_total":120.5}],"request_items":[{"name":"صورة دم كاملة CBC","quantity":1},)"
           R"({"name":"سكر صائم","quantity":1}],"attachments":[],"results":[],)"
           R"("patient":{"id":)" +
           id +
           R"(,"name":"منى أحمد","phone":"01012345678",)"
           R"("age":34,"gender":"female"},"paid_amount":0,"pending_amount":290.5,)"
           R"("source":"app","discount":0,"company_share":0,"reviewed":false})";
}

QByteArray realisticOrders(qint64 maxBytes, int* count) {
    QByteArray text = R"({"data":[)";
    const QByteArray tail = R"(],"meta":{"current_page":1,"last_page":1,"total":0}})";
    *count = 0;
    for (;;) {
        const QByteArray order = (*count ? "," : "") + realisticOrder(*count);
        if (text.size() + order.size() + tail.size() > maxBytes)
            break;
        text += order;
        ++*count;
    }
    return text + tail;
}

struct Read {
    double addedMiB = 0;
    bool refused = false;
    qsizetype orders = 0;
};

Read readOnce(const std::shared_ptr<ApiClient>& api) {
    ProviderOrderRepository repository(api, 12);
    Read read;
    if (!resetPeak())
        std::printf("cannot reset the peak resident memory\n");
    const double base = residentMiB();
    try {
        const Paged<Order> page =
            zuvo::test::runTask(repository.list({}), std::chrono::seconds(120));
        read.orders = page.items.size();
    } catch (const AnswerTooLarge&) {
        read.refused = true;
    }
    read.addedMiB = peakMiB() - base;
    return read;
}

// The answer of each case, built before the peak is reset.
QByteArray answerOf(int which, int* orders) {
    switch (which) {
    case 0:
        *orders = 0;
        return minimalOrders(200'000);
    case 1:
        *orders = int(kMaxListElements);
        return minimalOrders(int(kMaxListElements));
    default:
        return realisticOrders(kMaxAnswerBytes - 1024, orders);
    }
}

// One case in this process: prints "added <MiB> <refused> <orders>".
int runCase(int which) {
    StandInServer server;
    auto storage = std::make_shared<kit::FakeSecureStorage>();
    auto api =
        std::make_shared<ApiClient>(std::make_shared<TokenStorage>(storage), server.baseUrl());
    int orders = 0;
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/12/orders"),
              Answer::raw(200, answerOf(which, &orders), "application/json"));
    const Read read = readOnce(api);
    std::printf("added %.2f %d %lld\n", read.addedMiB, read.refused ? 1 : 0,
                static_cast<long long>(read.orders));
    return 0;
}

// Each run of a case in a fresh process, so that no earlier read's freed memory is reused.
std::vector<double> addedOver(int runs, int which, const char* what, bool refused,
                              qsizetype orders) {
    std::vector<double> added;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--case=%1").arg(which)});
        child.waitForFinished(300'000);
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        const bool read = fields.size() == 4 && fields[0] == "added";
        if (!read || (fields[2] == "1") != refused ||
            (!refused && fields[3].toLongLong() != orders)) {
            std::printf("%s: %s, expected %s: MISSED\n", what,
                        read ? (fields[2] == "1" ? "refused" : "read with other orders")
                             : "no figure",
                        refused ? "a refusal" : "every order");
            ++missedTargets();
            continue;
        }
        added.push_back(fields[1].toDouble());
    }
    report(what, added, "MiB");
    return added;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--case=", 7) == 0)
            return runCase(std::atoi(argv[i] + 7));
    const int runs = runsArgument(argc, argv, 3);

    const std::vector<double> refused =
        addedOver(runs, 0, "200,000 minimal orders, refused", true, 0);
    expectAtMost("200,000 minimal orders: added at the peak", median(refused), 64, "MiB");

    const std::vector<double> minimal =
        addedOver(runs, 1, "100,000 minimal orders, read", false, qsizetype(kMaxListElements));
    int count = 0;
    const QByteArray realistic = realisticOrders(kMaxAnswerBytes - 1024, &count);
    std::printf("realistic orders within the cap: %d orders, %.1f MiB of text\n", count,
                double(realistic.size()) / 1024 / 1024);
    const std::vector<double> full =
        addedOver(runs, 2, "realistic orders up to the cap, read", false, count);
    if (!minimal.empty() && !full.empty())
        expectAtMost("100,000 minimal orders to the largest realistic answer, added at the peak",
                     median(minimal) / median(full), 2.5, "x");
    return exitCode();
}
