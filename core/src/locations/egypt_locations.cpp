#include "core/src/locations/egypt_locations.h"

#include "core/src/json/record_reader.h"
#include "core/src/zuvo_config.h"

#include <QCoro/QCoroNetworkReply>

#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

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
    explicit LineReader(QStringView line) : line_(line) {}

    bool atEnd() {
        skipSpaces();
        return at_ >= line_.size();
    }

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

const LocationGovernorate* findGovernorate(const LocationTree& tree, const QString& name) {
    for (const LocationGovernorate& governorate : tree)
        if (governorate.name == name)
            return &governorate;
    return nullptr;
}

} // namespace

LocationTree readLocationTable(QStringView text) {
    LocationTree tree;
    for (QStringView line : text.split(u'\n', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (!line.isEmpty())
            tree.push_back(readGovernorate(line));
    }
    return tree;
}

const LocationTree& builtInLocations() {
    static const LocationTree tree = readLocationTable(QString::fromUtf8(kBuiltInTable));
    return tree;
}

QStringList fallbackDistricts() {
    return {u"وسط المدينة"_s, u"أخرى"_s};
}

std::optional<ServerLocations> readServerLocations(const Json& answer) {
    if (!answer.is_object())
        return std::nullopt;
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object())
        return std::nullopt;
    ServerLocations lists;
    for (const auto& [key, value] : data->items()) {
        if (!value.is_array() || value.empty())
            continue;
        QStringList cities;
        for (const Json& city : value)
            cities.append(textForm(city));
        lists.emplace_back(toQString(key), std::move(cities));
    }
    if (lists.empty())
        return std::nullopt;
    return lists;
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
    return fallbackDistricts();
}

QCoro::Task<> LocationLists::refresh(QString baseUrl, std::chrono::milliseconds timeout) {
    // A client of its own: no bearer token, no language, no cookie jar to share.
    auto network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(QUrl(baseUrl + u"/regions"_s));
    request.setRawHeader("Accept", "application/json");
    // Aborts when nothing moves for that long, connecting or receiving alike.
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    std::unique_ptr<QNetworkReply> reply(network->get(request));
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        co_return;
    const std::optional<Json> answer = parseJson(reply->readAll());
    if (!answer)
        co_return;
    if (std::optional<ServerLocations> lists = readServerLocations(*answer))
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
    return shared().refresh(ZuvoConfig::apiBaseUrl());
}

LocationLists& EgyptLocations::shared() {
    static LocationLists lists;
    return lists;
}

} // namespace zuvo
