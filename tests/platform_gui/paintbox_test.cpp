#include <gtest/gtest.h>

#include <QEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "platform/gui/paintbox.h"

namespace {

// A control that fills itself with one colour and counts its paints.
class TCountingBox : public TPaintBox
{
public:
    using TPaintBox::TPaintBox;
    void DrawPicture() override
    {
        ++paints;
        Canvas().brush.color = colour;
        Canvas().pen.color = colour;
        Canvas().Rectangle(0, 0, width(), height());
        ShowFront();
    }
    int paints = 0;
    TColor colour = 0x00FF00;
};

// A control whose picture changes colour while only a part of it is shown
// again; it counts the paint events it gets.
class TPartBox : public TPaintBox
{
public:
    using TPaintBox::TPaintBox;
    void DrawPicture() override
    {
        Fill();
        ShowFront();
    }
    void ShowPart(TColor newColour, const TRect& part)
    {
        colour = newColour;
        Fill();
        ShowFront(part);
    }
    TColor colour = 0x00FF00;
    int paintEvents = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paintEvents;
        return TPaintBox::event(event);
    }

private:
    void Fill()
    {
        TCanvas& canvas = Canvas();
        canvas.brush.color = colour;
        canvas.pen.color = colour;
        canvas.Rectangle(0, 0, width(), height());
    }
};

// What the window shows on its screen (the offscreen platform's screen
// shows the window's backing store as it was last flushed), as 0xRRGGBB.
QRgb OnScreen(QWidget& window, QPoint point)
{
    return window.screen()->grabWindow(window.winId()).toImage().pixel(point) & 0xFFFFFF;
}

} // namespace

// A part of a control shown again reaches the screen without a paint event,
// where it lies in the window (the control inside a frame), and nothing but
// the part; a widget stacked above the control keeps its own pixels.
TEST(PaintBox, APartShownAgainReachesTheScreenAtOnceAndStaysUnderWhatLiesAbove)
{
    QWidget window;
    window.resize(200, 120);
    auto* frame = new QWidget(&window);
    frame->setGeometry(20, 10, 160, 100);
    auto* box = new TPartBox(frame);
    box->setGeometry(10, 10, 100, 60);
    // Yellow, over the box's (70, 10) to (120, 30).
    auto* above = new QWidget(frame);
    above->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(255, 255, 0));
    above->setPalette(palette);
    above->setGeometry(80, 20, 50, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QPoint origin(30, 20); // the box in the window
    ASSERT_EQ(OnScreen(window, origin + QPoint(5, 5)), 0x00FF00u);

    // Red (TColor is 0x00BBGGRR) in a part clear of the widget above.
    const int paintsBefore = box->paintEvents;
    box->ShowPart(0x0000FF, {0, 0, 40, 30});
    EXPECT_EQ(box->paintEvents, paintsBefore);
    EXPECT_EQ(OnScreen(window, origin + QPoint(0, 0)), 0xFF0000u);
    EXPECT_EQ(OnScreen(window, origin + QPoint(39, 29)), 0xFF0000u);
    EXPECT_EQ(OnScreen(window, origin + QPoint(40, 29)), 0x00FF00u);
    EXPECT_EQ(OnScreen(window, origin + QPoint(39, 30)), 0x00FF00u);

    // Blue in a part reaching under the widget above: the box's pixels show
    // beside it, the widget's stay.
    box->ShowPart(0xFF0000, {60, 0, 100, 60});
    EXPECT_EQ(OnScreen(window, origin + QPoint(65, 15)), 0x0000FFu);
    EXPECT_EQ(OnScreen(window, origin + QPoint(75, 15)), 0xFFFF00u);
    EXPECT_EQ(OnScreen(window, origin + QPoint(75, 35)), 0x0000FFu);
    EXPECT_EQ(OnScreen(window, origin + QPoint(0, 0)), 0xFF0000u);
}

// A strip of controls is built hidden, laid out and then shown with its
// window: each control paints once, when shown.
TEST(PaintBox, ControlsLaidOutWhileHiddenPaintOnceWhenShown)
{
    QWidget window;
    window.resize(300, 100);
    std::vector<TCountingBox*> boxes;
    for (int i = 0; i < 3; ++i) {
        auto* box = new TCountingBox(&window);
        box->setGeometry(10 + 60 * i, 10, 50, 40);
        box->resize(55, 45);
        boxes.push_back(box);
    }
    for (TCountingBox* box : boxes)
        EXPECT_EQ(box->paints, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (TCountingBox* box : boxes)
        EXPECT_EQ(box->paints, 1);

    // Shown, a resize paints at once.
    boxes[0]->resize(70, 45);
    EXPECT_EQ(boxes[0]->paints, 2);
    EXPECT_EQ(boxes[0]->FrontImage().size(), QSize(70, 45));
    EXPECT_EQ(boxes[0]->FrontImage().pixel(69, 44) & 0xFFFFFF, 0x00FF00u);
}

// A control resized while hidden and drawn without ever being shown (a
// grab) still shows its own picture.
TEST(PaintBox, AHiddenControlGrabbedShowsItsPicture)
{
    TCountingBox box;
    box.colour = 0x0000FF; // red in 0x00BBGGRR
    box.resize(30, 20);
    EXPECT_EQ(box.paints, 0);
    const QImage grabbed = box.grab().toImage();
    EXPECT_EQ(box.paints, 1);
    ASSERT_EQ(grabbed.size(), QSize(30, 20));
    EXPECT_EQ(grabbed.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(grabbed.pixel(29, 19) & 0xFFFFFF, 0xFF0000u);
}

// Controls on a long content scrolled inside a narrow window (the cells of a
// strip): only those in sight paint when the window shows; another paints
// its own picture when the content scrolls it into sight.
TEST(PaintBox, ControlsOutOfSightPaintWhenScrolledIntoSight)
{
    QWidget window;
    window.resize(300, 100);
    auto* content = new QWidget(&window);
    content->setGeometry(0, 0, 900, 100);
    std::vector<TCountingBox*> boxes;
    for (int i = 0; i < 3; ++i) {
        auto* box = new TCountingBox(content);
        box->colour = 0x0000FF * (i == 1) + 0x00FF00 * (i != 1);
        box->setGeometry(10 + 300 * i, 10, 50, 40);
        boxes.push_back(box);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(boxes[0]->paints, 1);
    EXPECT_EQ(boxes[1]->paints, 0);
    EXPECT_EQ(boxes[2]->paints, 0);

    content->move(-300, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes[1]->paints == 1; }, 5000));
    EXPECT_EQ(boxes[1]->FrontImage().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(boxes[1]->FrontImage().pixel(49, 39) & 0xFFFFFF, 0xFF0000u);
    const QImage shown = window.grab().toImage();
    EXPECT_EQ(shown.pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(boxes[2]->paints, 0);
}

// A repaint of controls on a long content draws only those in sight; the
// others keep no picture until they come into sight or their pixels are
// read, and a control that leaves the sight gives its picture up.
TEST(PaintBox, ControlsOutOfSightKeepNoPictureYetReadTheirCurrentOne)
{
    QWidget window;
    window.resize(300, 100);
    auto* content = new QWidget(&window);
    content->setGeometry(0, 0, 900, 100);
    std::vector<TCountingBox*> boxes;
    for (int i = 0; i < 3; ++i) {
        auto* box = new TCountingBox(content);
        box->setGeometry(10 + 300 * i, 10, 50, 40);
        boxes.push_back(box);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (TCountingBox* box : boxes)
        box->Paint();
    EXPECT_EQ(boxes[0]->paints, 2);
    EXPECT_TRUE(boxes[0]->HoldsFrontImage());
    for (int i : {1, 2}) {
        EXPECT_EQ(boxes[i]->paints, 0) << i;
        EXPECT_FALSE(boxes[i]->HoldsFrontImage()) << i;
        EXPECT_FALSE(boxes[i]->IsInSight()) << i;
    }

    // Reading the pixels of a control out of sight draws its current picture.
    boxes[2]->colour = 0x0000FF;
    EXPECT_EQ(boxes[2]->FrontImage().size(), QSize(50, 40));
    EXPECT_EQ(boxes[2]->FrontImage().pixel(49, 39) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(boxes[2]->paints, 1);
    // Read again, it does not draw again.
    EXPECT_EQ(boxes[2]->Canvas().GetPixel(0, 0), TColor(0x0000FF));
    EXPECT_EQ(boxes[2]->paints, 1);

    // Scrolled on, the control that left the sight gives its picture up
    // once the one that came into sight shows.
    content->move(-300, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes[1]->paints == 1; }, 5000));
    EXPECT_TRUE(boxes[1]->HoldsFrontImage());
    EXPECT_FALSE(boxes[0]->HoldsFrontImage());
    EXPECT_FALSE(boxes[2]->HoldsFrontImage());

    // A hidden control keeps no picture and draws on no repaint.
    boxes[1]->hide();
    EXPECT_FALSE(boxes[1]->HoldsFrontImage());
    boxes[1]->Paint();
    EXPECT_EQ(boxes[1]->paints, 1);
    boxes[1]->show();
    EXPECT_EQ(boxes[1]->paints, 2);
}

// While paints are deferred, controls asked to paint, resized or newly shown
// draw nothing; each draws once in the paint pass after, and a reader in
// between sees the current picture.
TEST(PaintBox, DeferredPaintsDrawEachControlOnceInThePaintPassAfter)
{
    QWidget window;
    window.resize(300, 100);
    std::vector<TCountingBox*> boxes;
    for (int i = 0; i < 3; ++i) {
        auto* box = new TCountingBox(&window);
        box->setGeometry(10 + 60 * i, 10, 50, 40);
        boxes.push_back(box);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    for (TCountingBox* box : boxes)
        ASSERT_EQ(box->paints, 1);

    TCountingBox* added = nullptr;
    {
        const TPaintBox::TDeferredPaints deferred;
        for (TCountingBox* box : boxes) {
            box->colour = 0x0000FF;
            box->Paint();
            box->resize(55, 45);
            box->Paint();
        }
        added = new TCountingBox(&window);
        added->setGeometry(200, 50, 40, 30);
        added->show();
        for (TCountingBox* box : boxes)
            EXPECT_EQ(box->paints, 1);
        EXPECT_EQ(added->paints, 0);
        EXPECT_EQ(boxes[2]->FrontImage().pixel(54, 44) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(boxes[2]->paints, 2);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes[0]->paints == 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return added->paints == 1; }, 5000));
    QCoreApplication::processEvents();
    for (TCountingBox* box : boxes)
        EXPECT_EQ(box->paints, 2);
    const QImage shown = window.grab().toImage();
    EXPECT_EQ(shown.pixel(10 + 54, 10 + 44) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(130 + 54, 10 + 44) & 0xFFFFFF, 0xFF0000u);

    // Once the scope ends, a control in sight draws at once again.
    boxes[1]->Paint();
    EXPECT_EQ(boxes[1]->paints, 3);
}

namespace {

// A control whose picture shows whether it is enabled: green, or grey.
class TStateBox : public TCountingBox
{
public:
    using TCountingBox::TCountingBox;
    void DrawPicture() override
    {
        colour = isEnabled() ? 0x00FF00 : 0x808080;
        TCountingBox::DrawPicture();
    }
};

} // namespace

// Controls enabled or disabled, by a parent or each itself, show their new
// picture on the screen; each in sight draws once, in the paint pass after
// the change, and one out of sight draws only when it comes into sight.
TEST(PaintBox, AnEnabledStateChangeDrawsEachControlInSightOnceInThePaintPassAfter)
{
    QWidget window;
    window.resize(300, 100);
    auto* content = new QWidget(&window);
    content->setGeometry(0, 0, 900, 100);
    std::vector<TStateBox*> boxes;
    for (int i = 0; i < 3; ++i) {
        auto* box = new TStateBox(content);
        box->setGeometry(10 + 60 * i, 10, 50, 40);
        boxes.push_back(box);
    }
    auto* away = new TStateBox(content);
    away->setGeometry(610, 10, 50, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    struct TStep
    {
        const char* name;
        QWidget* widget;
        bool enabled;
        QRgb shown; // 0xRRGGBB
    };
    const TStep steps[] = {
        {"window disabled", &window, false, 0x808080},
        {"window enabled", &window, true, 0x00FF00},
        {"control disabled", boxes[1], false, 0x808080},
        {"control enabled", boxes[1], true, 0x00FF00},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<int> before;
        for (TStateBox* box : boxes)
            before.push_back(box->paints);
        step.widget->setEnabled(step.enabled);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i]->paints, before[i]) << "nothing draws at the change itself";
        TStateBox* changed = step.widget == &window ? boxes[0] : boxes[1];
        const QPoint middle = changed->mapTo(&window, QPoint(25, 20));
        EXPECT_TRUE(QTest::qWaitFor([&] { return OnScreen(window, middle) == step.shown; }, 5000));
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const bool touched = step.widget == &window || boxes[i] == step.widget;
            EXPECT_EQ(boxes[i]->paints, before[i] + (touched ? 1 : 0)) << i;
        }
        EXPECT_EQ(boxes[2]->FrontImage().pixel(0, 0) & 0xFFFFFF, step.widget == &window ? step.shown : 0x00FF00u);
    }
    EXPECT_EQ(away->paints, 0);
    window.setEnabled(false);
    content->move(-600, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return OnScreen(window, QPoint(35, 30)) == 0x808080u; }, 5000));
    EXPECT_EQ(away->paints, 1);
}
