/*
 * Drives a TPitchList chooser with mouse and key events and checks the number it ends up with, the
 * state of its OK button and the audition calls it makes. The fixture builds a small catalogue
 * whose row numbers and entry numbers can be worked out by hand. Interactive tests go through Run,
 * which executes the dialog modally while a callback plays the user and finally closes it. The
 * listener logs starts and stops as text in one list, so a test compares whole sequences, order
 * included.
 */
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "forms/listbox.h"
#include "forms/pitchform.h"
#include "forms_fixture.h"
#include "platform/xmldocument.h"
#include "playback/catalogue.h"
#include "support/deliveredinput.h"

namespace {

// Keeps every call of the chooser's audition.
class TRecordingPitchListener : public TPitchSelectionListener
{
public:
    void StartPitch(int number) override { calls.push_back("start " + std::to_string(number)); }
    void StopPitch() override { calls.push_back("stop"); }

    // Starts and stops share this one list, so a stop that came after the next start would show up
    // as a wrong order.
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// Numbers run upwards from the base: base 4 with count 6 gives "High 0" to "High 5", numbered 4 to
// 9. Without a base the entries still exist but carry no number, and a count of 0 gives a category
// with no entries.
TPitchCategory MakeCategory(const std::string& name, std::optional<int> base, int count)
{
    TPitchCategory category;
    category.name = name;
    category.baseNumber = base;
    for (int i = 0; i < count; ++i)
        category.entries.push_back(
            {name + " " + std::to_string(i), base ? std::optional<int>(*base + i) : std::nullopt});
    return category;
}

class PitchListTest : public InstrumentFormsTest
{
protected:
    // Tests address the categories by row, 0 to 3 in this order. Low starts at 0, so within it an
    // entry's row equals its number, and the audition tests rely on that.
    PitchListTest()
    {
        // Overlapping ranges 0..7 and 4..9, a category without entries and
        // one whose first entry has no index.
        catalogue.categories = {MakeCategory("Low", 0, 8), MakeCategory("High", 4, 6), MakeCategory("Empty", {}, 0),
                                MakeCategory("Unnumbered", {}, 2)};
    }

    // The point is in viewport coordinates, as visualItemRect returns them, so it is only valid
    // for events sent to the widget from Entries.
    static QPoint EntryPoint(TPitchList* chooser, int row)
    {
        return chooser->instrumentList->visualItemRect(chooser->instrumentList->item(row)).center();
    }

    static QWidget* Entries(TPitchList* chooser) { return chooser->instrumentList->viewport(); }

    // A press reports its own button among the held ones, while Release reports none held, which
    // matches the state Qt describes for real input.
    static void PressOn(TPitchList* chooser, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        SendMouse(Entries(chooser), QEvent::MouseButtonPress, EntryPoint(chooser, row), button, button);
    }

    // A move has no button of its own, only the held left one. With dy the pointer shifts by a few
    // pixels, to test movement that stays within one row.
    static void DragTo(TPitchList* chooser, int row, int dy = 0)
    {
        SendMouse(Entries(chooser), QEvent::MouseMove, EntryPoint(chooser, row) + QPoint(0, dy), Qt::NoButton,
                  Qt::LeftButton);
    }

    static void Release(TPitchList* chooser, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        SendMouse(Entries(chooser), QEvent::MouseButtonRelease, EntryPoint(chooser, row), button, Qt::NoButton);
    }

    // Runs the chooser modally with the user's actions; true for OK.
    static bool Run(TPitchList& chooser, std::function<void(TPitchList*)> user)
    {
        // The action has to be handed over before exec, which blocks until the dialog closes. For
        // the same reason each action must end by closing the chooser, or the test would hang.
        WhenModal<TPitchList>(std::move(user));
        return chooser.exec() == QDialog::Accepted;
    }

    TInstrumentSet catalogue;
    TRecordingPitchListener listener;
};

} // namespace

TEST_F(PitchListTest, IsAFixedDialogWithItsControls)
{
    TPitchList chooser(nullptr, &catalogue, &actions, false);
    EXPECT_EQ(chooser.windowTitle(), "Instruments");
    EXPECT_EQ(chooser.size(), QSize(413, 379));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(chooser.minimumSize(), chooser.maximumSize());
    EXPECT_EQ(chooser.Label1->text(), "Category:");
    EXPECT_EQ(chooser.Label1->pos(), QPoint(4, 5));
    EXPECT_EQ(chooser.Label2->text(), "Instruments:");
    EXPECT_EQ(chooser.Label2->pos(), QPoint(184, 5));
    EXPECT_EQ(chooser.categoryList->geometry(), QRect(5, 25, 172, 309));
    EXPECT_EQ(chooser.instrumentList->geometry(), QRect(185, 25, 223, 309));
    EXPECT_EQ(chooser.okButton->geometry(), QRect(128, 345, 75, 25));
    EXPECT_TRUE(chooser.okButton->isDefault());
    EXPECT_EQ(chooser.cancelButton->geometry(), QRect(210, 345, 75, 25));
    EXPECT_EQ(chooser.helpBtn->geometry(), QRect(333, 345, 75, 25));
    EXPECT_EQ(chooser.okButton->text() + chooser.cancelButton->text() + chooser.helpBtn->text(), "OKCancelHelp");
}

TEST_F(PitchListTest, OpensOnTheFirstEntryOrOnTheNumberGiven)
{
    TPitchList chooser(nullptr, &catalogue, &actions, false);
    ASSERT_EQ(chooser.categoryList->count(), 4);
    EXPECT_EQ(chooser.categoryList->item(3)->text(), "Unnumbered");
    EXPECT_EQ(chooser.categoryList->SelectedRow(), 0);
    EXPECT_EQ(chooser.instrumentList->SelectedRow(), 0);
    EXPECT_EQ(chooser.GetSelectedNumber(), 0);
    EXPECT_TRUE(chooser.okButton->isEnabled());

    struct TCase
    {
        int number;
        int category;
        int entry;
    };
    // 5 lies in both of the first two ranges: the first wins.
    for (const TCase& c : {TCase{5, 0, 5}, TCase{9, 1, 5}, TCase{7, 0, 7}, TCase{8, 1, 4}}) {
        // One chooser serves all the cases, so each call must replace the previous selection,
        // switching category both ways. In High the row is the number minus 4: 9 gives row 5 and 8
        // gives row 4. 7 is still Low's last entry, although High holds it too.
        chooser.SelectNumber(c.number);
        EXPECT_EQ(chooser.categoryList->SelectedRow(), c.category) << c.number;
        EXPECT_EQ(chooser.instrumentList->SelectedRow(), c.entry) << c.number;
        EXPECT_EQ(chooser.GetSelectedNumber(), c.number);
        EXPECT_TRUE(chooser.okButton->isEnabled());
    }
}

TEST_F(PitchListTest, AnUnknownNumberOpensWithNothingSelectedUntilACategoryIsClicked)
{
    TPitchList chooser(nullptr, &catalogue, &actions, false);
    // 10 is one past High's last number, so no category holds it, and the selection made on
    // opening has to be cleared as well.
    chooser.SelectNumber(10);
    EXPECT_EQ(chooser.categoryList->SelectedRow(), -1);
    EXPECT_EQ(chooser.instrumentList->count(), 0);
    EXPECT_EQ(chooser.GetSelectedNumber(), -1);
    EXPECT_FALSE(chooser.okButton->isEnabled());

    const bool accepted = Run(chooser, [](TPitchList* shownChooser) {
        QListWidget* categories = shownChooser->categoryList;
        const QPoint high = categories->visualItemRect(categories->item(1)).center();
        SendMouse(categories->viewport(), QEvent::MouseButtonPress, high, Qt::LeftButton, Qt::LeftButton);
        SendMouse(categories->viewport(), QEvent::MouseButtonRelease, high, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(shownChooser->instrumentList->count(), 6);
        // Clicking a category also selects its first entry, here number 4, which is what enables
        // OK again.
        EXPECT_EQ(shownChooser->GetSelectedNumber(), 4);
        EXPECT_TRUE(shownChooser->okButton->isEnabled());
        delivered::Click(shownChooser->okButton);
    });
    EXPECT_TRUE(accepted);
    // The selection stays readable after exec has returned, which is how a caller gets the result.
    EXPECT_EQ(chooser.GetSelectedNumber(), 4);
}

TEST_F(PitchListTest, CategoriesWithoutNumbersAreListedButGiveNoNumber)
{
    TPitchList chooser(nullptr, &catalogue, &actions, false);
    Run(chooser, [](TPitchList* shownChooser) {
        QListWidget* categories = shownChooser->categoryList;
        // Row 2 has no entries and row 3 has two without numbers. The checks follow the second
        // click, so they describe row 3.
        for (int row : {2, 3}) {
            const QPoint point = categories->visualItemRect(categories->item(row)).center();
            SendMouse(categories->viewport(), QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
            SendMouse(categories->viewport(), QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
        }
        // The unnumbered category shows its entries; none has a number.
        EXPECT_EQ(shownChooser->instrumentList->count(), 2);
        EXPECT_EQ(shownChooser->GetSelectedNumber(), -1);
        delivered::Click(shownChooser->cancelButton);
    });
}

TEST_F(PitchListTest, HoldingTheButtonAuditionsTheEntryUnderThePointer)
{
    TPitchList chooser(nullptr, &catalogue, &actions, false);
    chooser.SetListener(&listener);
    // 4 lies in both Low and High; the first match wins, so Low is listed and the rows below read
    // directly as numbers.
    chooser.SelectNumber(4);
    const bool accepted = Run(chooser, [this](TPitchList* shown) {
        PressOn(shown, 2);
        EXPECT_EQ(listener.calls, (Calls{"start 2"}));
        // Two pixels further down is still row 2, so the sounding entry must not be restarted.
        DragTo(shown, 2, 2);
        EXPECT_EQ(listener.calls, (Calls{"start 2"}));
        DragTo(shown, 3);
        DragTo(shown, 4);
        DragTo(shown, 5);
        Release(shown, 5);
        // Each change of row stops the old entry before starting the new one, and the release adds
        // the last stop: four starts and four stops.
        EXPECT_EQ(listener.calls, (Calls{"start 2", "stop", "start 3", "stop", "start 4", "stop", "start 5", "stop"}));
        // Moving without a held button sounds nothing.
        SendMouse(Entries(shown), QEvent::MouseMove, EntryPoint(shown, 1), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(listener.calls.size(), 8u);
        delivered::Click(shown->okButton);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(chooser.GetSelectedNumber(), 5);
}

TEST_F(PitchListTest, TheRightOrMiddleButtonStartsNothingButItsReleaseStops)
{
    TPitchList chooser(nullptr, &catalogue, &actions, false);
    chooser.SetListener(&listener);
    Run(chooser, [this](TPitchList* shown) {
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            PressOn(shown, 3, button);
            SendMouse(Entries(shown), QEvent::MouseMove, EntryPoint(shown, 4), Qt::NoButton, button);
            Release(shown, 4, button);
        }
        // Each of the two buttons adds one stop on release and no start, even though the pointer
        // moved to another row while it was held.
        EXPECT_EQ(listener.calls, (Calls{"stop", "stop"}));
        // Nor do these buttons move the selection, which is still the opening entry.
        EXPECT_EQ(shown->GetSelectedNumber(), 0);
        delivered::Click(shown->cancelButton);
    });
}

TEST_F(PitchListTest, ClosingWithTheButtonHeldStopsTheAudition)
{
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        // The listener outlives each round's chooser, so the calls of the first key must not leak
        // into the second comparison.
        listener.calls.clear();
        TPitchList chooser(nullptr, &catalogue, &actions, false);
        chooser.SetListener(&listener);
        const bool accepted = Run(chooser, [key](TPitchList* shown) {
            // No release is sent after this press, so the stop expected below can only come from
            // the dialog closing.
            PressOn(shown, 6);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(shown->instrumentList, &press);
        });
        EXPECT_EQ(accepted, key == Qt::Key_Return);
        EXPECT_EQ(listener.calls, (Calls{"start 6", "stop"}));
    }
}

// With no SetListener call, pressing, dragging and releasing must still move the selection, here
// to row 2 and so number 2.
TEST_F(PitchListTest, WithoutAListenerTheChooserWorksSilently)
{
    TPitchList chooser(nullptr, &catalogue, &actions, false);
    const bool accepted = Run(chooser, [](TPitchList* shown) {
        PressOn(shown, 1);
        DragTo(shown, 2);
        Release(shown, 2);
        delivered::Click(shown->okButton);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(chooser.GetSelectedNumber(), 2);
}

TEST_F(PitchListTest, HelpShowsItsTopicAndShowingBringsBackTheManual)
{
    for (bool reshow : {false, true}) {
        actions.commands.clear();
        TPitchList chooser(nullptr, &catalogue, &actions, reshow);
        Run(chooser, [](TPitchList* shown) {
            delivered::Click(shown->helpBtn);
            delivered::Click(shown->cancelButton);
        });
        // With the last constructor argument true, the manual is brought back before the help
        // click asks for its topic; with false only the topic is requested.
        EXPECT_EQ(actions.commands, reshow ? Calls({"ReshowManual", "ShowManualTopic select_instr"})
                                           : Calls({"ShowManualTopic select_instr"}));
    }
    EXPECT_EQ(bundle.GetText("select_instr"), "instr_instr.html");
}

TEST_F(PitchListTest, AnEmptyCatalogueShowsEmptyListsAndNoOk)
{
    const TInstrumentSet empty;
    TPitchList chooser(nullptr, &empty, &actions, false);
    EXPECT_EQ(chooser.categoryList->count(), 0);
    EXPECT_EQ(chooser.instrumentList->count(), 0);
    EXPECT_FALSE(chooser.okButton->isEnabled());
    // Asking for a number in an empty catalogue must leave nothing selected, reported as -1.
    chooser.SelectNumber(0);
    EXPECT_EQ(chooser.GetSelectedNumber(), -1);
}

// The program's own catalogues: every category name fits the category list
// in the form's font, so the list needs no horizontal scroll bar.
TEST_F(PitchListTest, EveryCategoryOfTheProgramsCataloguesFitsTheList)
{
    for (const char* file : {"instruments.xml", "drums.xml"}) {
        SCOPED_TRACE(file);
        TInstrumentSet program;
        TXmlDocument document;
        LoadCatalogue(program, document, file);
        // Without this check an empty catalogue would skip the loop over names and let the test
        // pass having measured nothing.
        ASSERT_FALSE(program.categories.empty());
        TPitchList chooser(nullptr, &program, &actions, false);
        // Showing the dialog and processing events lets the layout settle first, so that the
        // viewport width and scroll bar range read below are the real ones.
        chooser.show();
        QApplication::processEvents();
        const QListWidget* list = chooser.categoryList;
        const int room = list->viewport()->width();
        for (const TPitchCategory& category : program.categories) {
            const QString name = QString::fromStdString(category.name);
            EXPECT_LT(list->fontMetrics().horizontalAdvance(name), room) << category.name;
        }
        // A maximum of 0 means there is nothing to scroll to, which also covers any item margins
        // the text measurement leaves out.
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    }
}
