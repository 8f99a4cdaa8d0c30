#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "platform/gui/windows.h"

namespace {

// A frame as a window manager draws it, with a title bar, in place of the
// offscreen platform's: two pixels on each side of a shown window, none
// before.
const QMargins TITLE_BAR_FRAME(4, 24, 4, 4);
// The part of a screen left to windows beside a panel on the left and one at
// the top.
const QRect AREA(100, 50, 600, 400);
// A window of 200 x 100, 208 x 128 with that frame: at its top-left corner,
// it fits within (100..492, 50..322).
const QSize CLIENT(200, 100);

// Where the window's frame lies, by the frame it was placed by.
QPoint FrameTopLeft(const QWidget& window, const QMargins& frame)
{
    return window.geometry().topLeft() - QPoint(frame.left(), frame.top());
}

// The frame's top-left corner goes to the point as far as the available area
// allows: the whole frame inside it, measured with the frame, and a window
// larger than the area with its top-left corner inside. The client area
// stands inside the frame, its size unchanged.
TEST(FramePlacement, PutsTheWholeFrameInsideTheAvailableArea)
{
    const struct
    {
        const char* where;
        QSize client;
        QPoint asked;
        QPoint placed;
    } cases[] = {
        {"inside", CLIENT, {150, 80}, {150, 80}},
        {"touching the right and bottom edges", CLIENT, {492, 322}, {492, 322}},
        {"one pixel past the right edge", CLIENT, {493, 80}, {492, 80}},
        {"one pixel past the bottom edge", CLIENT, {150, 323}, {150, 322}},
        {"past the right and bottom edges", CLIENT, {650, 400}, {492, 322}},
        {"past the left and top edges", CLIENT, {20, 10}, {100, 50}},
        {"as large as the area", {592, 372}, {300, 200}, {100, 50}},
        {"larger than the area", {700, 500}, {300, 200}, {100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QWidget window;
        window.resize(c.client);
        TFramePlacement(&window, TITLE_BAR_FRAME, AREA).MoveTo(c.asked);
        EXPECT_EQ(FrameTopLeft(window, TITLE_BAR_FRAME), c.placed);
        EXPECT_EQ(window.size(), c.client);
    }
}

// Before the window system has framed a window, it is placed by the frame it
// will get, its owner's: the owner it stands above, or a dialog's parent.
// Framed once, also hidden again, it is placed by its own frame; with no
// frame to go by, by its client area. Placed at the far corner of the area,
// then shown, a window placed by its frame lies inside the area, touching
// that corner.
TEST(FramePlacement, AWindowNotFramedYetIsPlacedByItsOwnersFrame)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(area.left() + 20, area.top() + 40, 300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    ASSERT_NE(owner.frameGeometry(), owner.geometry()) << "the platform frames no window";

    enum class TKind { Owned, OwnedBesideDialogs, Dialog, FramedBefore, Unowned };
    const struct
    {
        const char* what;
        TKind kind;
        bool byFrame;
    } cases[] = {
        {"standing above its owner", TKind::Owned, true},
        {"read beside its owner's dialogs", TKind::OwnedBesideDialogs, true},
        {"a dialog", TKind::Dialog, true},
        {"framed before, then hidden", TKind::FramedBefore, true},
        {"without an owner", TKind::Unowned, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> window;
        if (c.kind == TKind::Dialog)
            window = std::make_unique<QDialog>(&owner);
        else
            window = std::make_unique<QWidget>(nullptr, Qt::Window);
        if (c.kind == TKind::Owned)
            KeepAboveOwner(window.get(), &owner);
        else if (c.kind == TKind::OwnedBesideDialogs)
            KeepAboveOwnerBesideDialogs(window.get(), &owner);
        window->resize(150, 100);
        if (c.kind == TKind::FramedBefore) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            window->hide();
        }
        TFramePlacement(window.get(), area).MoveTo(area.bottomRight());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QRect frame = window->frameGeometry();
        ASSERT_NE(frame, window->geometry());
        if (c.byFrame) {
            EXPECT_EQ(frame.bottomRight(), area.bottomRight());
        } else {
            EXPECT_EQ(window->geometry().bottomRight(), area.bottomRight());
            EXPECT_FALSE(area.contains(frame));
        }
    }
}

// Beside another window where the area has room (right, left, below, above,
// in that order), else where it covers the least of it; centred on another
// window, or on the area without one. Always inside the area.
TEST(FramePlacement, GoesBesideOrCentredOnAnotherWindow)
{
    enum class TRule { Beside, Centred };
    const struct
    {
        const char* where;
        TRule rule;
        QRect other; // its frame (the window is not shown); empty for none
        QPoint placed;
    } cases[] = {
        {"room on the right", TRule::Beside, {120, 60, 300, 200}, {420, 60}},
        {"room on the left only", TRule::Beside, {350, 60, 300, 200}, {142, 60}},
        {"room below only", TRule::Beside, {120, 60, 500, 150}, {120, 210}},
        {"room above only", TRule::Beside, {120, 250, 500, 150}, {120, 122}},
        {"room on the right, low in the area", TRule::Beside, {120, 380, 300, 60}, {420, 322}},
        {"no room, more free left and above", TRule::Beside, {200, 150, 480, 290}, {100, 50}},
        {"no room, as much free on each side", TRule::Beside, {150, 100, 500, 300}, {492, 322}},
        {"beside no window", TRule::Beside, {}, {295, 185}},
        {"centred on a window", TRule::Centred, {300, 200, 100, 60}, {245, 165}},
        {"centred on a window in the corner", TRule::Centred, {600, 400, 100, 40}, {492, 322}},
        {"centred on no window", TRule::Centred, {}, {295, 185}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QWidget other;
        other.setGeometry(c.other);
        const QWidget* asked = c.other.isEmpty() ? nullptr : &other;
        QWidget window;
        window.resize(CLIENT);
        const TFramePlacement placement(&window, TITLE_BAR_FRAME, AREA);
        if (c.rule == TRule::Beside)
            placement.MoveBeside(asked);
        else
            placement.CentreOn(asked);
        EXPECT_EQ(FrameTopLeft(window, TITLE_BAR_FRAME), c.placed);
    }
}

// At the point, unless it covers the other window while that shows: then, at
// the same height, beside it on the side the area has room on, the nearer
// one when both have; at the point when neither has. The point is first
// brought inside the area.
TEST(FramePlacement, KeepsClearOfAShownWindowOnTheNearerSideWithRoom)
{
    // Wide enough for room on both sides of a window.
    const QRect area(0, 0, 4000, 1200);
    // 498 x 523 with its frame.
    const QSize client(490, 495);
    const QSize size = client.grownBy(TITLE_BAR_FRAME);
    enum class TOther { Shown, Hidden, None };
    enum class TSide { LeftOfIt, RightOfIt, AtThePoint };
    const struct
    {
        const char* what;
        QPoint asked;
        QRect other; // its client area
        TOther state;
        TSide side;
        QPoint atThePoint; // where the frame goes at the point, inside the area
    } cases[] = {
        {"over its right part", {1300, 35}, {1700, 100, 300, 150}, TOther::Shown, TSide::LeftOfIt, {1300, 35}},
        {"no room on the left", {1300, 35}, {400, 100, 1000, 150}, TOther::Shown, TSide::RightOfIt, {1300, 35}},
        {"nearer on the right", {1300, 35}, {1250, 100, 100, 150}, TOther::Shown, TSide::RightOfIt, {1300, 35}},
        {"no room on the right", {3400, 35}, {3000, 100, 900, 150}, TOther::Shown, TSide::LeftOfIt, {3400, 35}},
        {"no room on either side", {1300, 35}, {0, 100, 4000, 150}, TOther::Shown, TSide::AtThePoint, {1300, 35}},
        {"below it", {1300, 35}, {1700, 570, 300, 150}, TOther::Shown, TSide::AtThePoint, {1300, 35}},
        {"hidden", {1300, 35}, {1700, 100, 300, 150}, TOther::Hidden, TSide::AtThePoint, {1300, 35}},
        {"none", {1300, 35}, {}, TOther::None, TSide::AtThePoint, {1300, 35}},
        {"none, past the area's right edge", {3900, 35}, {}, TOther::None, TSide::AtThePoint, {3502, 35}},
        {"past the area's top edge", {1300, -100}, {1700, 100, 300, 150}, TOther::Shown, TSide::LeftOfIt, {1300, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget other;
        other.setGeometry(c.other);
        if (c.state == TOther::Shown)
            other.show();
        const QRect otherFrame = other.frameGeometry();
        QWidget window;
        window.resize(client);
        TFramePlacement(&window, TITLE_BAR_FRAME, area)
            .MoveClearOf(c.asked, c.state == TOther::None ? nullptr : &other);
        const int left = c.side == TSide::LeftOfIt    ? otherFrame.left() - size.width()
                         : c.side == TSide::RightOfIt ? otherFrame.right() + 1
                                                      : c.atThePoint.x();
        const QPoint placed = FrameTopLeft(window, TITLE_BAR_FRAME);
        EXPECT_EQ(placed, QPoint(left, c.atThePoint.y()));
        if (c.side != TSide::AtThePoint) {
            EXPECT_FALSE(QRect(placed, size).intersects(otherFrame));
        }
    }
}

// A dialog shows whole where the screen's available area has room for it
// with the frame it gets (its owner's); larger, it takes the area in that
// direction, with a scroll bar across the other, and its controls scroll in
// a scroll area, all of them there, where they were laid out; a menu bar
// along its top stays in place, above them. It fills the area in the
// direction it is too large for, and stays centred on its owner in the other.
TEST(ScrollInsideScreen, ADialogLargerThanTheAreaTakesTheAreaAndScrolls)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(area.adjusted(20, 40, -20, -20));
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QMargins frame(owner.geometry().left() - owner.frameGeometry().left(),
                         owner.geometry().top() - owner.frameGeometry().top(),
                         owner.frameGeometry().right() - owner.geometry().right(),
                         owner.frameGeometry().bottom() - owner.geometry().bottom());
    const QSize room = area.size().shrunkBy(frame);
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    constexpr int MENU_HEIGHT = 20;
    const struct
    {
        const char* what;
        QSize laidOut;
        bool menuBar;
        QSize shown;
    } cases[] = {
        {"as large as the area", room, false, room},
        {"taller than the area", {300, room.height() + 1}, false, {300 + bar, room.height()}},
        {"wider than the area", {room.width() + 1, 200}, false, {room.width(), 200 + bar}},
        {"larger both ways", room + QSize(1, 1), false, room},
        {"taller, with a menu bar", {300, room.height() + 1}, true, {300 + bar, room.height()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog(&owner);
        dialog.setFixedSize(c.laidOut);
        QMenuBar* menuBar = nullptr;
        const int top = c.menuBar ? MENU_HEIGHT : 0;
        if (c.menuBar) {
            menuBar = new QMenuBar(&dialog);
            menuBar->setGeometry(0, 0, c.laidOut.width(), MENU_HEIGHT);
        }
        auto* corner = new QPushButton("OK", &dialog);
        corner->setGeometry(c.laidOut.width() - 80, c.laidOut.height() - 30, 75, 25);
        CentreInsideScreen(&dialog, &owner);
        ScrollInsideScreen(&dialog);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        EXPECT_EQ(dialog.size(), c.shown);
        EXPECT_TRUE(area.contains(dialog.frameGeometry()));
        const QPoint centre = dialog.frameGeometry().center();
        if (c.shown.width() < room.width()) {
            EXPECT_LE(std::abs(centre.x() - owner.frameGeometry().center().x()), 1);
        }
        if (c.shown.height() < room.height()) {
            EXPECT_LE(std::abs(centre.y() - owner.frameGeometry().center().y()), 1);
        }
        auto* scrollArea = dialog.findChild<QScrollArea*>();
        if (c.shown == c.laidOut) {
            EXPECT_EQ(scrollArea, nullptr);
            continue;
        }
        ASSERT_NE(scrollArea, nullptr);
        EXPECT_EQ(scrollArea->geometry(), QRect(0, top, c.shown.width(), c.shown.height() - top));
        EXPECT_EQ(scrollArea->widget()->size(), c.laidOut - QSize(0, top));
        EXPECT_EQ(corner->parentWidget(), scrollArea->widget());
        EXPECT_EQ(corner->geometry(), QRect(c.laidOut.width() - 80, c.laidOut.height() - 30 - top, 75, 25));
        EXPECT_TRUE(corner->isVisibleTo(&dialog));
        if (c.menuBar) {
            EXPECT_EQ(menuBar->parentWidget(), &dialog);
            EXPECT_EQ(menuBar->geometry(), QRect(0, 0, c.laidOut.width(), MENU_HEIGHT));
        }
    }
}

} // namespace
