#include <gtest/gtest.h>

#include "support/service_doubles.h"

// The doubles stand in for the main window wherever a part takes its
// interfaces: what a dialog does with the manual reaches them through the
// interface pointers.
TEST(ServiceDoubles, ReachedThroughTheInterfacesTheyRecordWhatCallersDo)
{
    TFakeBaseService fakeService;
    TFakeBaseActionInterface fakeActions;
    fakeService.manualVisible = true;
    TBaseService* service = &fakeService;
    TBaseActionInterface* actions = &fakeActions;

    const bool wasVisible = service->IsManualVisible();
    if (wasVisible)
        service->CloseManual();
    EXPECT_FALSE(service->IsManualVisible());
    if (wasVisible)
        actions->ReshowManual();
    actions->ShowManualTopic("set_instruments");

    EXPECT_EQ(fakeService.manualClosings, 1);
    EXPECT_EQ(fakeActions.commands, (std::vector<std::string>{"ReshowManual", "ShowManualTopic set_instruments"}));
    EXPECT_EQ(service->SetEditorCanvas(nullptr), nullptr);
    EXPECT_EQ(service->GetMotiveContext(nullptr).kind, 3);
}
