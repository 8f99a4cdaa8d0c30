/*
 * Checks that an instrument set name becomes an XML path under the program folder, and that blank
 * or path-like names throw.
 */
#include <gtest/gtest.h>

#include "model/setfolder.h"
#include "platform/failure.h"
#include "platform/programdir.h"

TEST(SetFolder, InstrumentSetPathsStayInsideTheirFolder)
{
    EXPECT_EQ(GetInstrumentFilePath("Piano"), GetProgramDir() + "instruments/Piano.xml");
    for (const char* name : {"", "   ", "../config", "a/b", "..\\x", "my..set", ".."})
        EXPECT_THROW(GetInstrumentFilePath(name), TOperationFailed) << name;
}
