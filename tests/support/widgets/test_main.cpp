#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

// The widget test programs run inside one QApplication on the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ZUVO_DATA_DIR"))
        qputenv("ZUVO_DATA_DIR", ZUVO_TEST_DATA_DIR);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
