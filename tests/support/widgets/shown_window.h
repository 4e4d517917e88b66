#pragma once

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <memory>

namespace zuvo::test {

// A shown right-to-left window, the parent of the dialogs a test opens.
class ShownWindowTest : public ::testing::Test {
protected:
    ShownWindowTest() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window->resize(800, 600);
        window->show();
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

} // namespace zuvo::test
