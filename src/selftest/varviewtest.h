#pragma once

#include <ostream>
#include <string>

#include "help/dynamichelp.h"
#include "platform/gui/canvas.h"

// A developer test of the variant chooser on the demonstration engine. Its
// Test-menu commands only write a random script of chooser gestures (press,
// moves, release, menu items, the play and mode buttons) in client points of
// the variant view, to "Logs/varian_view_test.txt" in the program folder.
class TTestVariantViewThread : public TDynamicHelpThread
{
public:
    // The controls give the variant view whose size the points fall in; none
    // given, or no view, puts every point at (0, 0). Nothing is owned.
    TTestVariantViewThread(TBaseService* baseService, TForHelpService* helpService, TDemoControls* controls);
    ~TTestVariantViewThread() override;

    static std::string GetScriptPath();

    // Writes 20 to 119 random steps, starting from the note table or the
    // chord table of step kinds; with changeMode each mode step switches the
    // table, without it the play button takes its place. The generator is
    // reseeded from the time first. Throws std::runtime_error when the file
    // cannot be written.
    void WriteRandomScript(bool fromNote, bool changeMode);

private:
    TPoint RandomViewPoint();
    static TPoint JitterPoint(TPoint point);
    void WriteMoveStep(std::ostream& out, TPoint point);
    // One DO element of the type text, with the point when given.
    void WriteStep(std::ostream& out, const std::string& type, const TPoint* point);

    TDemoControls* viewControls;
};
