/*
 * Sends mouse events to push buttons, flat buttons and motive drag handles, and checks their
 * state, what they report to listeners and the pixels they draw. The fixture installs the glyph
 * sheet before a widget is built, because expected pictures are compared pixel by pixel with
 * glyphs read from that same sheet. Corner pixels tell the look: white for raised, gray for
 * sunken, the face colour for flat. The drag tests extend the fixture with a handle, a control
 * that accepts motives and one that doesn't, and follow a drag from press to release through the
 * static state of TDragManager.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <filesystem>

#include "platform/programdir.h"
#include "services/services.h"
#include "support/deliveredinput.h"
#include "support/glyphsheet.h"
#include "support/screenshot.h"
#include "support/service_doubles.h"
#include "views/buttons.h"
#include "views/glyphdrawing.h"
#include "views/resources.h"
#include "views/umotivecanvas.h"

namespace {

constexpr TGlyphRect GLYPH{475, 195, 490, 207};

// Keeps what each press reported and how the button looked at that moment.
class TRecordingButtonListener : public TButtonListener
{
public:
    void HandleButtonPress(QWidget* sender) override
    {
        // Each report adds a sender, but only a TRealButton adds to downWhenTold, so the two lists
        // match in length only when the senders are all of that type.
        senders.push_back(sender);
        if (auto* button = dynamic_cast<TRealButton*>(sender))
            downWhenTold.push_back(button->IsDown());
    }

    std::vector<QWidget*> senders;
    std::vector<bool> downWhenTold;
};

// Aims at the widget's centre. The button argument is the one that caused the event, while held
// lists those still down afterwards, so a plain release passes NoButton there. sendEvent returns
// only after the widget has handled the event, which lets a test check the result on the next
// line.
void Send(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF position(widget->width() / 2, widget->height() / 2);
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class Buttons : public testing::Test
{
protected:
    // Buttons made in a test body are children of owner but live on the stack. They are destroyed
    // before the fixture, and so leave owner's child list before owner could delete them.
    void SetUp() override
    {
        InstallGlyphSheet();
        owner.resize(200, 100);
        owner.show();
    }
    void TearDown() override { TResourceFactory::ClearCache(); }

    QWidget owner;
    TRecordingButtonListener listener;
};

} // namespace

TEST_F(Buttons, APushButtonReportsOnReleaseAfterItIsDrawnUpAgain)
{
    TRealButton button(&owner, GLYPH, 0, false);
    button.setGeometry(0, 0, 27, 24);
    button.show();
    button.listener = &listener;
    // The top-left pixel belongs to the button's edge and serves as the probe for raised or
    // sunken.
    EXPECT_EQ(button.Canvas().GetPixel(0, 0), clWhite);

    Send(&button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(button.IsDown());
    EXPECT_EQ(button.Canvas().GetPixel(0, 0), clGray);
    EXPECT_TRUE(listener.senders.empty());

    Send(&button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(listener.senders, std::vector<QWidget*>{&button});
    // Comparing with a one-element list proves two things at once: there was a single report, and
    // the button was already up when it came.
    EXPECT_EQ(listener.downWhenTold, std::vector<bool>{false});
    EXPECT_EQ(button.Canvas().GetPixel(0, 0), clWhite);
}

TEST_F(Buttons, AStickyButtonStaysDownAndReportsOnce)
{
    TRealButton button(&owner, GLYPH, 1, true);
    button.setGeometry(0, 0, 27, 24);
    button.show();
    button.listener = &listener;
    // A full click. The release neither raises the button again nor adds a second report, so the
    // list compared below has exactly one entry.
    Send(&button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    Send(&button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(button.IsDown());
    EXPECT_EQ(listener.downWhenTold, std::vector<bool>{true});
}

TEST_F(Buttons, AFlatButtonIgnoresTheRightAndMiddleButtons)
{
    TFlatButton button(&owner, GLYPH);
    TFlatGroup group;
    button.SetGroup(&group);
    button.setGeometry(0, 0, 28, 28);
    button.show();
    button.downListener = &listener;
    button.upListener = &listener;
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        Send(&button, QEvent::MouseButtonPress, other, other);
        EXPECT_FALSE(button.IsPressed());
        // A left release arrives with no left press before it, while the other button is still
        // held. It must not be taken for the end of a click, or upListener would be told.
        Send(&button, QEvent::MouseButtonRelease, Qt::LeftButton, other);
    }
    EXPECT_TRUE(listener.senders.empty());

    Send(&button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(button.Canvas().GetPixel(0, 0), clGray);
    Send(&button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(button.IsPressed());
    // The same listener is registered for both directions, so one click gives two entries: the
    // first from the press, the second from the release.
    EXPECT_EQ(listener.senders, (std::vector<QWidget*>{&button, &button}));
}

TEST_F(Buttons, OnlyTheLastHoveredFlatButtonOfAGroupLooksRaised)
{
    TFlatGroup group;
    TFlatButton first(&owner, GLYPH);
    TFlatButton second(&owner, GLYPH);
    for (TFlatButton* button : {&first, &second}) {
        button->SetGroup(&group);
        button->resize(28, 28);
        button->show();
    }
    EXPECT_EQ(first.Canvas().GetPixel(0, 0), FACE_COLOR);
    Send(&first, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(first.IsHovered());
    EXPECT_EQ(first.Canvas().GetPixel(0, 0), clWhite);
    // Hovering the second button is what clears the first, with no leave event sent. The shared
    // group links them, so both must have been given the same one.
    Send(&second, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(first.IsHovered());
    EXPECT_EQ(first.Canvas().GetPixel(0, 0), FACE_COLOR);
    EXPECT_TRUE(second.IsHovered());
    // Leaving for empty space keeps the look.
    Send(&owner, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(second.IsHovered());
}

namespace {

// Three glyphs of one size that look different: normal, down and disabled.
constexpr TGlyphRect NORMAL_GLYPH = GLYPH_INSTRUMENT_EDITOR[3];
constexpr TGlyphRect DOWN_GLYPH = GLYPH_RESULT_ROW[2];
constexpr TGlyphRect DISABLED_GLYPH = GLYPH_CHOOSER_BAR[1];

// Whether the control's picture holds the block that a copy of the glyph
// draws, with its top-left corner at (x, y).
bool ShowsGlyph(const TCanvas& canvas, int x, int y, const TGlyphRect& glyph)
{
    // Reads from the installed sheet, so the expected pixels follow the sheet and are not written
    // into the tests.
    const TCanvas& sheet = GetGlyphsBitmap()->Canvas();
    for (int dy = 0; dy < glyph.Height() - 1; ++dy)
        for (int dx = 0; dx < glyph.Width() - 1; ++dx)
            if (canvas.GetPixel(x + dx, y + dy) != sheet.GetPixel(glyph.left + dx, glyph.top + dy))
                return false;
    return true;
}

// Whether the picture holds the block that a copy of the glyph draws, with
// its top-left corner at (x, y).
bool ShowsGlyph(const QImage& picture, int x, int y, const TGlyphRect& glyph)
{
    const TCanvas& sheet = GetGlyphsBitmap()->Canvas();
    for (int dy = 0; dy < glyph.Height() - 1; ++dy)
        for (int dx = 0; dx < glyph.Width() - 1; ++dx)
            if ((picture.pixel(x + dx, y + dy) & 0xFFFFFF)
                != (ToRgb(sheet.GetPixel(glyph.left + dx, glyph.top + dy)) & 0xFFFFFF))
                return false;
    return true;
}

// A control that takes motive drags as a development tab or a period cell
// does, and keeps what it was given.
class TMotiveTarget : public QWidget, public TDropTarget
{
public:
    using QWidget::QWidget;

    // Accepts a source exactly when it yields a motive, which is how a handle without a canvas
    // comes to be refused.
    bool DragOver(QWidget* source, QPoint) override { return GetDraggedMotive(source) != nullptr; }
    void DragDrop(QWidget* source, QPoint point) override
    {
        dropped = GetDraggedMotive(source);
        dropPoint = point;
    }

    // Stays null until a drop delivers a motive, so the tests read null as "nothing arrived".
    TMotive* dropped = nullptr;
    QPoint dropPoint;
};

// Unlike Send, this takes a global position that may lie outside the widget. A release over the
// target is still sent to the handle, as Qt does with the widget that received the press.
void SendAt(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF local = widget->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(Buttons, APushButtonIsAsWideAsItsGlyphAndThreePixelsEachSide)
{
    TRealButton button(&owner, TGlyphRect{100, 0, 115, 9}, 0, false);
    // Both edge columns count as part of the glyph: 100 to 115 is 16 columns, and 16 + 3 + 3 = 22.
    EXPECT_EQ(button.GetButtonWidth(), 22);
}

TEST_F(Buttons, SetDownRepaintsOnlyAButtonThatIsPlaced)
{
    TRealButton loose(nullptr, NORMAL_GLYPH, DISABLED_GLYPH, 0, true);
    loose.resize(28, 27);
    loose.SetDown(true);
    EXPECT_TRUE(loose.IsDown());
    EXPECT_FALSE(loose.HoldsFrontImage()) << "a button without a parent draws nothing";

    // The same call as on the loose button, now with a parent, must show on the canvas at once
    // without a separate Paint.
    TRealButton placed(&owner, NORMAL_GLYPH, DISABLED_GLYPH, 0, true);
    placed.resize(28, 27);
    placed.show();
    placed.SetDown(true);
    EXPECT_EQ(placed.Canvas().GetPixel(0, 0), clGray);
    // Sunken: the glyph one pixel right of and below its centred place.
    EXPECT_TRUE(ShowsGlyph(placed.Canvas(), (28 - 21) / 2 + 1, (27 - 20) / 2 + 1, NORMAL_GLYPH));
    placed.SetDown(false);
    EXPECT_EQ(placed.Canvas().GetPixel(0, 0), clWhite);
    // The centred place is (3, 3), since 28 - 21 and 27 - 20 are both 7 and the half is rounded
    // down. Sunken, the glyph started at (4, 4).
    EXPECT_TRUE(ShowsGlyph(placed.Canvas(), (28 - 21) / 2, (27 - 20) / 2, NORMAL_GLYPH));

    placed.setEnabled(false);
    EXPECT_TRUE(ShowsGlyph(placed.Canvas(), (28 - 21) / 2, (27 - 20) / 2, DISABLED_GLYPH));
}

TEST_F(Buttons, AFlatButtonShowsTheGlyphOfItsState)
{
    // Pressed buttons are sunken with the glyph one pixel further; latched
    // ones show the down glyph on a plain face; disabled ones the disabled
    // glyph on a plain face whatever the pointer does.
    struct TCase
    {
        const char* name;
        bool enabled, hovered, pressed, latched;
        TColor corner;
        int glyphOffset;
        TGlyphRect shown;
    };
    const TCase cases[] = {
        {"normal", true, false, false, false, FACE_COLOR, 0, NORMAL_GLYPH},
        {"hovered", true, true, false, false, clWhite, 0, NORMAL_GLYPH},
        {"pressed", true, true, true, false, clGray, 1, DOWN_GLYPH},
        {"latched", true, false, false, true, FACE_COLOR, 0, DOWN_GLYPH},
        {"latched and hovered", true, true, false, true, clWhite, 0, DOWN_GLYPH},
        {"disabled, hovered and pressed", false, true, true, false, FACE_COLOR, 0, NORMAL_GLYPH},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFlatGroup group;
        // With TSecondGlyph::DOWN the second glyph is the look for pressed and latched. There is
        // then no glyph for the disabled state, which is why the disabled case expects the normal
        // one.
        TFlatButton button(&owner, NORMAL_GLYPH, DOWN_GLYPH, TSecondGlyph::DOWN);
        button.SetGroup(&group);
        button.setGeometry(0, 0, 28, 28);
        button.show();
        // State is set before the pointer arrives, so the disabled case meets the move and the
        // press while already disabled.
        button.setEnabled(c.enabled);
        button.SetChecked(c.latched);
        const QPoint middle = delivered::Centre(&button);
        if (c.hovered)
            delivered::Move(&button, middle);
        if (c.pressed)
            delivered::Press(&button, middle);
        EXPECT_EQ(button.Canvas().GetPixel(0, 0), c.corner);
        // A flat button's glyph starts at (4, 4), or at (5, 5) when pressed, not at the (3, 3)
        // that centring gives on the push button.
        EXPECT_TRUE(ShowsGlyph(button.Canvas(), 4 + c.glyphOffset, 4 + c.glyphOffset, c.shown));
        if (c.pressed)
            delivered::Release(&button, middle);
        // The next case puts a new button in the same place, so the pointer is first taken to an
        // empty spot of owner, outside the 28 by 28 button.
        delivered::Move(&owner, QPoint(150, 80));
    }

    TFlatGroup group;
    // The same constructor with DISABLED gives the second glyph the other role, so the pressed
    // look has no glyph of its own.
    TFlatButton disabled(&owner, NORMAL_GLYPH, DISABLED_GLYPH, TSecondGlyph::DISABLED);
    disabled.SetGroup(&group);
    disabled.setGeometry(0, 0, 28, 28);
    disabled.show();
    disabled.setEnabled(false);
    // A disabled button takes neither the pointer nor a press.
    const QPoint middle = delivered::Centre(&disabled);
    delivered::Move(&disabled, middle);
    delivered::Click(&disabled);
    EXPECT_FALSE(disabled.IsHovered());
    EXPECT_EQ(disabled.Canvas().GetPixel(0, 0), FACE_COLOR);
    EXPECT_TRUE(ShowsGlyph(disabled.Canvas(), 4, 4, DISABLED_GLYPH));
    disabled.setEnabled(true);
    delivered::Press(&disabled, middle);
    EXPECT_TRUE(ShowsGlyph(disabled.Canvas(), 5, 5, NORMAL_GLYPH)) << "its down look is the normal glyph";

    // The glyph is replaced while the button is held down. The picture must follow at once and
    // keep the sunken offset.
    disabled.SetGlyph(DOWN_GLYPH);
    EXPECT_TRUE(ShowsGlyph(disabled.Canvas(), 5, 5, DOWN_GLYPH));
    delivered::Release(&disabled, middle);
}

// What the window shows of each button follows its enabled state, whether
// the button itself or a panel it lies on is disabled or enabled, with no
// other call: a toolbar whose window is disabled while a demonstration runs
// looks normal again once the window is enabled.
TEST_F(Buttons, AButtonShowsTheLookOfItsEnabledStateAsSoonAsItChanges)
{
    // The panel sits at owner's origin, so positions on it can be used unchanged in a picture of
    // owner.
    QWidget panel(&owner);
    panel.setGeometry(0, 0, 100, 40);
    TRealButton push(&panel, NORMAL_GLYPH, DISABLED_GLYPH, 0, false);
    push.setGeometry(0, 0, 28, 27);
    TFlatGroup group;
    TFlatButton flat(&panel, NORMAL_GLYPH, DISABLED_GLYPH, TSecondGlyph::DISABLED);
    flat.SetGroup(&group);
    flat.setGeometry(40, 0, 28, 28);
    panel.show();

    struct TStep
    {
        const char* name;
        bool onPanel; // else on each button
        bool enabled;
        // Qt treats a widget as enabled only if neither it nor a parent is disabled, so this can
        // differ from the value just set in the same step.
        bool shownEnabled;
    };
    // The steps build on one another and their order matters. Enabling the panel brings back
    // buttons that were disabled only through it, but not those disabled by their own call: hence
    // "panel enabled, buttons still disabled" expects the disabled look.
    const TStep steps[] = {
        {"shown", true, true, true},
        {"buttons disabled", false, false, false},
        {"buttons enabled", false, true, true},
        {"panel disabled", true, false, false},
        {"panel enabled", true, true, true},
        {"panel disabled, then the buttons", true, false, false},
        {"buttons disabled on a disabled panel", false, false, false},
        {"panel enabled, buttons still disabled", true, true, false},
        {"buttons enabled again", false, true, true},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.onPanel) {
            panel.setEnabled(step.enabled);
        } else {
            push.setEnabled(step.enabled);
            flat.setEnabled(step.enabled);
        }
        // What the window shows, through Qt's paint events.
        const QImage shown = owner.grab().toImage();
        const TGlyphRect& expected = step.shownEnabled ? NORMAL_GLYPH : DISABLED_GLYPH;
        EXPECT_TRUE(ShowsGlyph(shown, (28 - 21) / 2, (27 - 20) / 2, expected)) << "push button";
        // The flat button lies at x = 40 on the panel, so its glyph starts at 40 + 4 = 44.
        EXPECT_TRUE(ShowsGlyph(shown, 40 + 4, 4, expected)) << "flat button";
        // Redrawn for a change of their own in between (a hover cleared),
        // the buttons still show the state that follows.
        push.Paint();
        flat.Paint();
    }
    const QImage picture = WriteScreenshot(owner, MORVANE_BUILD_DIR "/buttons_enabled_again.png");
    EXPECT_TRUE(ShowsGlyph(picture, (28 - 21) / 2, (27 - 20) / 2, NORMAL_GLYPH));
    EXPECT_TRUE(ShowsGlyph(picture, 40 + 4, 4, NORMAL_GLYPH));
}

TEST_F(Buttons, AFlatButtonWithoutAGroupStillTakesTheHover)
{
    // SetGroup is deliberately not called: hover and press have to work with no group to tell.
    TFlatButtonWithID button(&owner, 7, NORMAL_GLYPH);
    button.setGeometry(0, 0, 28, 28);
    button.show();
    button.downListener = &listener;
    Send(&button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(button.IsHovered());
    Send(&button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    // Stops the test here if nothing was reported, since the next line reads the first entry.
    ASSERT_EQ(listener.senders.size(), 1u);
    EXPECT_EQ(dynamic_cast<TFlatButtonWithID*>(listener.senders[0])->id, 7);
}

class DragHandle : public Buttons
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it installs the glyph sheet and shows owner before
        // the children are made.
        Buttons::SetUp();
        owner.resize(400, 200);
        canvas = new TUMotiveCanvas(&owner, &service, &motive);
        // Like a result holder's canvas, it takes no drops.
        canvas->SetDropEnabled(false);
        // Leaves the first 11 columns free for the handle, which is placed at x = 0.
        canvas->move(11, 0);
        handle = new TDragged(&owner, canvas);
        handle->setGeometry(0, 0, TDragged::GetHandleWidth(), TMotiveCanvas::GetCanvasHeight());
        target = new TMotiveTarget(&owner);
        target->setGeometry(300, 20, 80, 80);
        plain = new QWidget(&owner);
        plain->setGeometry(300, 120, 80, 60);
        // Children added to a parent that is already visible stay hidden until shown, and a hidden
        // control would not be found under the pointer.
        for (QWidget* widget :
             {static_cast<QWidget*>(canvas), static_cast<QWidget*>(handle), static_cast<QWidget*>(target), plain})
            widget->show();
    }
    void TearDown() override
    {
        // The drag state is static and outlives a test. A test that stops in mid-drag would
        // otherwise leave the next one dragging from a handle that no longer exists.
        TDragManager::Cancel();
        Buttons::TearDown();
    }

    // The point is (10, 10) in the widget's own coordinates, so a drop on the target is expected
    // to report exactly that. On the 11-pixel-wide handle it falls in the last column.
    QPoint GlobalIn(QWidget* widget) const { return widget->mapToGlobal(QPoint(10, 10)); }

    TFakeBaseService service;
    TMotive motive{TKey(0, false), TMeasure(2, 120)};
    TUMotiveCanvas* canvas = nullptr;
    TDragged* handle = nullptr;
    TMotiveTarget* target = nullptr;
    QWidget* plain = nullptr;
};

TEST_F(DragHandle, APressStartsADragThatATargetReceives)
{
    SendAt(handle, QEvent::MouseButtonPress, GlobalIn(handle), Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(TDragManager::IsDragging()) << "only the left button drags";
    SendAt(handle, QEvent::MouseButtonRelease, GlobalIn(target), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(target->dropped, nullptr);

    SendAt(handle, QEvent::MouseButtonPress, GlobalIn(handle), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(TDragManager::IsDragging());
    EXPECT_EQ(TDragManager::Source(), handle);
    EXPECT_TRUE(TDragManager::DragMove(GlobalIn(handle))) << "the handle accepts itself";
    EXPECT_FALSE(TDragManager::DragMove(GlobalIn(plain))) << "refused over a control that takes no motives";
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    // Refused although the canvas has a motive, because the fixture switched its drops off.
    EXPECT_FALSE(TDragManager::DragMove(GlobalIn(canvas)));
    EXPECT_TRUE(TDragManager::DragMove(GlobalIn(target)));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::DragMoveCursor);

    SendAt(handle, QEvent::MouseButtonRelease, GlobalIn(target), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(TDragManager::IsDragging());
    // Qt keeps override cursors on a stack. Null here means that every cursor set during the moves
    // was taken off again, not just the last.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is back to normal";
    EXPECT_EQ(target->dropped, &motive);
    EXPECT_EQ(target->dropPoint, QPoint(10, 10));
}

TEST_F(DragHandle, ADropElsewhereOrOfAHandleWithoutCanvasGivesNothing)
{
    SendAt(handle, QEvent::MouseButtonPress, GlobalIn(handle), Qt::LeftButton, Qt::LeftButton);
    SendAt(handle, QEvent::MouseButtonRelease, GlobalIn(plain), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(TDragManager::IsDragging());
    EXPECT_EQ(target->dropped, nullptr);

    // Built without a canvas, so it can start a drag but has no motive to give. It lies below the
    // 180-pixel-high handle.
    TDragged empty(&owner);
    empty.setGeometry(0, 190, 11, 10);
    empty.show();
    SendAt(&empty, QEvent::MouseButtonPress, GlobalIn(&empty), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(TDragManager::DragMove(GlobalIn(target)));
    SendAt(&empty, QEvent::MouseButtonRelease, GlobalIn(target), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(target->dropped, nullptr);
    // A widget that is not a drag handle is a valid argument and yields null.
    EXPECT_EQ(GetDraggedMotive(plain), nullptr);
}

TEST_F(DragHandle, TheGripIsARaisedRidgeInTheMiddle)
{
    const TCanvas& picture = handle->Canvas();
    // The ridge is 3 wide and 11 high, centred on the 11 by 180 handle: a = 4 and b = 84, so it
    // covers columns 4 to 6 and rows 84 to 94.
    const int a = (11 - 3) / 2;
    const int b = (180 - 11) / 2;
    EXPECT_EQ(picture.GetPixel(0, 0), clWhite);
    EXPECT_EQ(picture.GetPixel(10, 179), clGray);
    EXPECT_EQ(picture.GetPixel(a + 1, b + 5), FACE_COLOR);
    // The left edge is white in rows 84 to 93 and the right edge gray in rows 85 to 94. The
    // one-row shift leaves out the top-right and bottom-left corners, where light and shadow meet.
    for (int y = b; y < b + 10; ++y) {
        EXPECT_EQ(picture.GetPixel(a, y), clWhite) << y;
        EXPECT_EQ(picture.GetPixel(a + 2, y + 1), clGray) << y;
    }
    EXPECT_EQ(picture.GetPixel(a + 1, b), clWhite);
    EXPECT_EQ(picture.GetPixel(a + 1, b + 10), clGray);
}
