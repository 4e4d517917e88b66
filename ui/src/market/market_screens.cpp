#include "ui/src/market/market_screens.h"

#include "core/src/json/record_reader.h"
#include "core/src/providers.h"
#include "ui/src/common/icons.h"

#include <QtCore/QEvent>
#include <QtWidgets/QPushButton>

namespace zuvo::market_screens {

namespace {

// Holds the client until its request ends.
QCoro::Task<Json> getJson(std::shared_ptr<ApiClient> api, QString path) {
    co_return co_await api->get(std::move(path));
}

} // namespace

const kit::AsyncProviderFamily<Json, QString> getProvider{
    [](kit::Ref& ref, const QString& path) { return getJson(ref.watch(apiClientProvider), path); }};

std::vector<Json> rows(const Json& answer) {
    return objectList(answer, "data");
}

double n(const Json& value) {
    return lenientDouble(value).value_or(0.0);
}

double n(const Json* value) {
    return value ? n(*value) : 0.0;
}

namespace {

class IdleIcon : public QObject {
public:
    IdleIcon(QPushButton* button, QIcon icon) : QObject(button), icon_(std::move(icon)) {
        button->installEventFilter(this);
        show(button);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange)
            show(static_cast<QPushButton*>(watched));
        return false;
    }

private:
    void show(QPushButton* button) { button->setIcon(button->isEnabled() ? icon_ : QIcon()); }

    QIcon icon_;
};

} // namespace

void setIdleIcon(QPushButton* button, const QString& iconName) {
    new IdleIcon(button, icon(iconName, Qt::white, 20));
}

} // namespace zuvo::market_screens
