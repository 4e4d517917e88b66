#pragma once

#include "core/src/platform_providers.h"
#include "kit/platform/image_loader.h"
#include "kit/platform/position.h"
#include "tests/support/ui/page_fixture.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <memory>

namespace zuvo::test {

inline constexpr qint64 kFacility = 12;
inline const QString facilityPath = u"/provider/12"_s;
inline const QString paymentsPath = u"/provider/12/payments"_s;
inline const QString accountsPath = u"/provider/12/payment-accounts"_s;
inline const QString servicesPath = u"/provider/12/services"_s;
inline const QString contractsPath = u"/provider/12/lab-companies"_s;

// The doubles, made before the harness that is given them.
struct MoneyDoubles {
    std::shared_ptr<kit::FakeImageLoader> images = std::make_shared<kit::FakeImageLoader>();
    std::shared_ptr<kit::FakePositionService> position =
        std::make_shared<kit::FakePositionService>();
};

// A money screen pushed above "/", as the settings tiles open it, with doubles for the proof
// images and the device's position.
class MoneyFixture : protected MoneyDoubles, public PageFixture {
protected:
    MoneyFixture() : PageFixture(doubles()) { QApplication::setLayoutDirection(Qt::RightToLeft); }

    std::vector<kit::Override> doubles() {
        return {imageLoaderProvider.overrideWithValue(
                    std::static_pointer_cast<kit::ImageLoader>(images)),
                positionServiceProvider.overrideWithValue(
                    std::static_pointer_cast<kit::PositionService>(position))};
    }
    // A fresh harness for the next case of a table.
    void restart() {
        TearDown();
        app.emplace(doubles());
    }

    void open(kit::PageBuilder build) {
        start();
        push(std::move(build));
    }
    // Confirms (or leaves) the question on top.
    bool answer(bool yes) {
        QDialog* question = openDialog(view.get());
        return question &&
               click(findByName<QPushButton>(question, yes ? u"confirmButton"_s : u"backButton"_s));
    }
};

} // namespace zuvo::test
