#include <QAbstractButton>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <functional>
#include <memory>

#include "forms/instrumentform.h"
#include "forms/midideviceform.h"
#include "forms/newinstrumentform.h"
#include "forms/openinstrform.h"
#include "forms/pitchform.h"
#include "forms/volumeform.h"
#include "forms_fixture.h"
#include "platform/gui/windows.h"
#include "platform/midi/machinesystem.h"
#include "platform/midi/recording.h"
#include "playback/catalogue.h"
#include "shell/aboutform.h"
#include "shell/newdialog.h"
#include "support/deliveredinput.h"
#include "support/screenshot.h"
#include "views/buttons.h"

namespace {

// The smallest screen the program is made for, all of it left to windows:
// the offscreen platform's.
const QRect SMALLEST_AREA(0, 0, 800, 600);

// More steps than any dialog's scroll bar takes from one end to the other.
constexpr int MOST_SCROLL_STEPS = 200;

// What the user clicks: push buttons and the program's own drawn buttons.
bool IsButton(const QWidget* widget)
{
    return dynamic_cast<const QAbstractButton*>(widget) != nullptr
           || dynamic_cast<const TRealButton*>(widget) != nullptr
           || dynamic_cast<const TFlatButton*>(widget) != nullptr;
}

std::string Describe(const QRect& rect)
{
    return QString("%1 x %2 at (%3, %4)")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y())
        .toStdString();
}

QScrollArea* ScrollAreaAround(QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            return area;
    return nullptr;
}

// The middle of the scroll bar's arrow that steps it back (subLine) or on.
QPoint ArrowPoint(QScrollBar* bar, QStyle::SubControl arrow)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).center();
}

// Clicks the arrows of the scroll bars around the widget, as a user would,
// until the whole widget shows; nothing when no scroll area holds it.
void ScrollIntoView(QWidget* widget)
{
    QScrollArea* area = ScrollAreaAround(widget);
    if (area == nullptr)
        return;
    for (int step = 0; step < MOST_SCROLL_STEPS; ++step) {
        const QRect shown(widget->mapTo(area->viewport(), QPoint()), widget->size());
        const QRect view = area->viewport()->rect();
        if (shown.bottom() > view.bottom())
            delivered::Click(area->verticalScrollBar(),
                             ArrowPoint(area->verticalScrollBar(), QStyle::SC_ScrollBarAddLine));
        else if (shown.top() < view.top())
            delivered::Click(area->verticalScrollBar(),
                             ArrowPoint(area->verticalScrollBar(), QStyle::SC_ScrollBarSubLine));
        else if (shown.right() > view.right())
            delivered::Click(area->horizontalScrollBar(),
                             ArrowPoint(area->horizontalScrollBar(), QStyle::SC_ScrollBarAddLine));
        else if (shown.left() < view.left())
            delivered::Click(area->horizontalScrollBar(),
                             ArrowPoint(area->horizontalScrollBar(), QStyle::SC_ScrollBarSubLine));
        else
            return;
    }
}

// The button is on the screen's available area, inside the dialog's client
// area, and a click on its middle goes to it.
void ExpectWithinReach(QDialog* dialog, QWidget* button, const QRect& area)
{
    SCOPED_TRACE(button->metaObject()->className() + (" " + button->objectName()).toStdString());
    ScrollIntoView(button);
    const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
    EXPECT_TRUE(area.contains(onScreen)) << Describe(onScreen);
    EXPECT_TRUE(dialog->geometry().contains(onScreen)) << Describe(onScreen);
    QWidget* hit = dialog->childAt(dialog->mapFromGlobal(onScreen.center()));
    EXPECT_TRUE(hit == button || button->isAncestorOf(hit));
}

QPushButton* ButtonCalled(QDialog* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Every dialog the program shows, opened on the smallest screen over an owner
// that fills it: its frame lies on the screen, every button of it is within
// reach, scrolled to where the dialog scrolls, and a click on its closing
// button closes it.
class SmallScreen : public InstrumentFormsTest
{
protected:
    void SetUp() override
    {
        InstrumentFormsTest::SetUp();
        SetMidiSystemForTests(&midiSystem);
        delivered::ResetPointer();
        owner.setGeometry(SMALLEST_AREA.adjusted(10, 10, -10, -10));
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }

    void TearDown() override
    {
        SetMidiSystemForTests(nullptr);
        InstrumentFormsTest::TearDown();
    }

    TRecordingMidiSystem midiSystem{{"Built-in Synthesizer"}};
    TInstrumentSet pitchCatalogue;
    QWidget owner;
};

TEST_F(SmallScreen, EveryDialogFitsAndEveryButtonOfItCanBeClicked)
{
    ASSERT_EQ(AvailableArea(nullptr), SMALLEST_AREA) << "the test runs on the offscreen platform's screen";
    using TMake = std::function<std::unique_ptr<QDialog>(QWidget*)>;
    const struct
    {
        const char* name;
        TMake make;
        const char* closeButton;
        int result;
    } cases[] = {
        {"instruments_editor",
         [this](QWidget* o) { return std::make_unique<TInstrForm>(o, &service, "Set", &actions, false); }, "Cancel",
         QDialog::Rejected},
        {"new_set", [this](QWidget* o) { return std::make_unique<TNewInstrForm>(o, &service); }, "Cancel",
         QDialog::Rejected},
        {"open_set", [this](QWidget* o) { return std::make_unique<TOpenInstrumentForm>(o, &bundle); }, "Cancel",
         QDialog::Rejected},
        {"instrument_chooser",
         [this](QWidget* o) { return std::make_unique<TPitchList>(o, &pitchCatalogue, &actions, false); }, "Cancel",
         QDialog::Rejected},
        {"volume", [this](QWidget* o) { return std::make_unique<TVolumeForm>(o, &service); }, "Cancel",
         QDialog::Rejected},
        {"midi_device", [this](QWidget* o) { return std::make_unique<TMidiForm>(o, &bundle, 0); }, "Cancel",
         QDialog::Rejected},
        {"new_period", [this](QWidget* o) { return std::make_unique<TNewDialog>(o, &service, &actions, false); },
         "Cancel", QDialog::Rejected},
        {"about", [this](QWidget* o) { return std::make_unique<TAbout>(o, &actions, &service); }, "Ok",
         QDialog::Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make(&owner);
        bool checked = false;
        WhenModal<QDialog>([&](QDialog* shown) {
            checked = true;
            if (QTest::qWaitForWindowExposed(shown)) {
                EXPECT_TRUE(SMALLEST_AREA.contains(shown->frameGeometry())) << Describe(shown->frameGeometry());
                WriteScreenshot(*shown, QString(MORVANE_BUILD_DIR "/small_screen_%1.png").arg(c.name));
                for (QWidget* widget : shown->findChildren<QWidget*>())
                    if (IsButton(widget) && widget->isVisibleTo(shown))
                        ExpectWithinReach(shown, widget, SMALLEST_AREA);
                if (QPushButton* close = ButtonCalled(shown, c.closeButton)) {
                    ScrollIntoView(close);
                    delivered::Click(close);
                }
            }
            if (shown->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                shown->done(c.result);
            }
        });
        EXPECT_EQ(dialog->exec(), c.result);
        EXPECT_TRUE(checked);
    }
}

} // namespace
