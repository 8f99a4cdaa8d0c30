// The main of test programs that need the application object (run headless).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/application.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
