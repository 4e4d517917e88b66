#pragma once

#include <QCoro/QCoroTask>

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace zuvo {

struct StaffLoginConfig {
    QString title;
    QString subtitle;
    QString logoVariant;
    QColor accent;
    std::function<QCoro::Task<>(QString email, QString password)> login;
    QString registerLabel;
};

// Stand-in until the sign-in screen lands.
class StaffLoginScreen : public QWidget {
public:
    explicit StaffLoginScreen(StaffLoginConfig config, QWidget* parent = nullptr)
        : QWidget(parent), config_(std::move(config)) {
        setObjectName(QStringLiteral("staffLoginScreen"));
    }
    void setError(std::optional<QString> error) { error_ = std::move(error); }

private:
    StaffLoginConfig config_;
    std::optional<QString> error_;
};

} // namespace zuvo
