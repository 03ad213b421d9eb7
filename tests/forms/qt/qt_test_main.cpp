// Runs the Qt forms tests inside one QApplication on the X server that with-x started.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "helper/x_test_support.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!fensterlot::testing::WaitForWindowManager()) {
        std::fprintf(stderr, "the window manager %s did not take the screen\n", std::getenv("FENSTERLOT_TEST_WM"));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
