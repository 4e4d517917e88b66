/*
 * Serves the lists of governorates, cities and districts. The table compiled in as text is parsed
 * on first use, line by line, by readGovernorate() with a LineReader, and then kept. refresh()
 * fetches the server's lists, and once they have been read and stored in server_, governorates()
 * and cities() answer from them, while districts() goes on looking in the table. EgyptLocations
 * forwards to one LocationLists shared by the whole process.
 */
#include "core/src/locations/egypt_locations.h"

#include "core/src/json/record_reader.h"
#include "core/src/zuvo_config.h"

#include "core/src/api/api_client.h"
#include "kit/platform/http_fetch.h"

#include <QCoro/QCoroFuture>

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QUrl>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace {

constexpr char kBuiltInTable[] =
#include "core/src/locations/egypt_locations_table.inc"
    ;

// Reads the quoted names and the punctuation of one table line.
class LineReader {
public:
    // Keeps only a view of the line, so the text behind it must outlive the reader.
    explicit LineReader(QStringView line) : line_(line) {}

    bool atEnd() {
        skipSpaces();
        return at_ >= line_.size();
    }

    // Spaces are skipped even when the mark does not match, so only the position before the next
    // visible character is kept on failure.
    bool take(QChar mark) {
        skipSpaces();
        if (at_ < line_.size() && line_[at_] == mark) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(QChar mark) {
        if (!take(mark))
            fail();
    }

    QString name() {
        expect(u'"');
        const qsizetype close = line_.indexOf(u'"', at_);
        // One test covers two faults: indexOf() gives -1 when the closing quote is missing, and
        // at_ itself when the name is empty.
        if (close <= at_)
            fail();
        QString text = line_.sliced(at_, close - at_).toString();
        at_ = close + 1;
        return text;
    }

    [[noreturn]] void fail() const {
        throw std::invalid_argument("unreadable location line: " + line_.toString().toStdString());
    }

private:
    void skipSpaces() {
        while (at_ < line_.size() && line_[at_] == u' ')
            ++at_;
    }

    QStringView line_;
    qsizetype at_ = 0;
};

// The line - "A": "B" ("C", "D"); "E". gives governorate A with city B, holding districts C and D,
// and city E, which has no parentheses and so gets fallbackDistricts(). Anything after the closing
// point is refused.
LocationGovernorate readGovernorate(QStringView line) {
    LineReader in(line);
    in.expect(u'-');
    LocationGovernorate governorate{in.name(), {}};
    in.expect(u':');
    do {
        LocationCity city{in.name(), {}};
        if (in.take(u'(')) {
            do
                city.districts.append(in.name());
            while (in.take(u','));
            in.expect(u')');
        } else {
            city.districts = fallbackDistricts();
        }
        governorate.cities.push_back(std::move(city));
    } while (in.take(u';'));
    in.expect(u'.');
    if (!in.atEnd())
        in.fail();
    return governorate;
}

// The pointer refers into tree and is valid only while tree is unchanged. Names must match
// exactly.
const LocationGovernorate* findGovernorate(const LocationTree& tree, const QString& name) {
    for (const LocationGovernorate& governorate : tree)
        if (governorate.name == name)
            return &governorate;
    return nullptr;
}

} // namespace

LocationTree readLocationTable(QStringView text) {
    LocationTree tree;
    // The split yields views into text, and trimming also drops a carriage return at the end of a
    // line. One unreadable line throws, so no partial tree is returned.
    for (QStringView line : text.split(u'\n', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (!line.isEmpty())
            tree.push_back(readGovernorate(line));
    }
    return tree;
}

const LocationTree& builtInLocations() {
    // A function-local static is initialised once, even if several threads arrive together. If
    // reading throws, the exception reaches that caller and the next call tries again.
    static const LocationTree tree = readLocationTable(QString::fromUtf8(kBuiltInTable));
    return tree;
}

QStringList fallbackDistricts() {
    return {u"وسط المدينة"_s, u"أخرى"_s};
}

QStringList LocationLists::governorates() const {
    QStringList names;
    if (server_) {
        for (const auto& [governorate, cities] : *server_)
            names.append(governorate);
    } else {
        for (const LocationGovernorate& governorate : builtInLocations())
            names.append(governorate.name);
    }
    return names;
}

QStringList LocationLists::cities(const std::optional<QString>& governorate) const {
    if (!governorate)
        return {};
    if (server_) {
        for (const auto& [name, cities] : *server_)
            if (name == *governorate)
                return cities;
        // Once server lists are in force, a governorate they do not name has no cities, even if
        // the built-in table knows it.
        return {};
    }
    QStringList names;
    if (const LocationGovernorate* found = findGovernorate(builtInLocations(), *governorate))
        for (const LocationCity& city : found->cities)
            names.append(city.name);
    return names;
}

QStringList LocationLists::districts(const std::optional<QString>& governorate,
                                     const std::optional<QString>& city) const {
    if (!governorate || !city)
        return {};
    // By the pair: city names repeat across governorates.
    if (const LocationGovernorate* found = findGovernorate(builtInLocations(), *governorate))
        for (const LocationCity& each : found->cities)
            if (each.name == *city)
                return each.districts;
    // Also reached for a city that only the server's lists name, so a form still has districts to
    // offer.
    return fallbackDistricts();
}

// The address is taken by value because the coroutine goes on after the caller's argument may be
// gone.
QCoro::Task<> LocationLists::refresh(QString baseUrl, std::chrono::milliseconds timeout) {
    // Over a connection of its own: no bearer token, no language, no cookie, no redirect.
    const QUrl url(baseUrl + u"/regions"_s);
    const kit::RequestHeaders headers{{"Accept", "application/json"}};
    const std::optional<kit::HttpAnswerReader> answer =
        co_await kit::httpGet(url, headers, kMaxAnswerBytes, timeout);
    if (!answer || answer->status() < 200 || answer->status() > 299)
        co_return;
    // Read on the pool: a hostile answer may be as large as the cap.
    const QByteArray body = answer->body();
    // The job works on its own copy of body and touches no member; server_ is written by the
    // coroutine after the wait.
    const QFuture<std::optional<ServerLocations>> read =
        QtConcurrent::run([body]() -> std::optional<ServerLocations> {
            const std::optional<Json> parsed = parseJson(body);
            return parsed ? readServerLocations(*parsed) : std::nullopt;
        });
    std::optional<ServerLocations> lists = co_await read;
    // An answer that cannot be read leaves earlier lists in place instead of clearing them.
    if (lists)
        server_ = std::move(*lists);
}

QStringList EgyptLocations::governorates() {
    return shared().governorates();
}

QStringList EgyptLocations::cities(const std::optional<QString>& governorate) {
    return shared().cities(governorate);
}

QStringList EgyptLocations::districts(const std::optional<QString>& governorate,
                                      const std::optional<QString>& city) {
    return shared().districts(governorate, city);
}

QCoro::Task<> EgyptLocations::refresh() {
    // The shared object is static, which meets the rule that it must outlive the task.
    return shared().refresh(ZuvoConfig::apiBaseUrl());
}

LocationLists& EgyptLocations::shared() {
    static LocationLists lists;
    return lists;
}

} // namespace zuvo
