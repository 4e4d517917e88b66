#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>

// The core and kit test programs run inside one QGuiApplication on the offscreen platform: no
// widgets, so that a layer below them cannot lean on one by accident.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ZUVO_DATA_DIR"))
        qputenv("ZUVO_DATA_DIR", ZUVO_TEST_DATA_DIR);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
