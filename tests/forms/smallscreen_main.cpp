// The main of the test program that runs headless on the smallest screen the
// program is made for: one offscreen screen of 800 x 600 pixels, whatever
// platform the environment names.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/application.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" SMALL_SCREEN_CONFIG, 1);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
