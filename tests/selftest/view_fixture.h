#pragma once

#include "selftest/stresstests.h"
#include "selftest_fixture.h"
#include "shell/viewparts.h"
#include "views/developmentarea.h"
#include "views/periodcell.h"
#include "views/periodpanel.h"

// A self-test against the main window with the real editing views and the
// real chooser.
class ViewSelfTestTest : public SelfTestTest
{
protected:
    TMainWindowParts* Parts() override { return &viewParts; }

    TPeriodPanel* Strip() const { return FindPeriodStrip(window.get()); }
    TDevelopmentArea* Area() const { return FindDevelopmentArea(window.get()); }
    std::vector<TUMotiveSet*> Cells() const { return Strip()->GetView().CollectMotiveCells(); }

    // A period of one sentence of phrases with these motive counts, in 2/4
    // in C major.
    void BuildPeriodOf(const std::vector<int>& motivesPerPhrase)
    {
        std::vector<std::int8_t> letters;
        for (std::size_t i = 0; i < motivesPerPhrase.size(); ++i)
            letters.push_back(static_cast<std::int8_t>(i));
        window->BuildPeriod({static_cast<int>(motivesPerPhrase.size())}, motivesPerPhrase, letters,
                            {TKey(0, false), TMeasure(2, 120), 0, 120});
    }

    TViewParts viewParts;
};
