/*
 * Checks how exceptions and messages reach the user as message boxes, and how the Qt platform is
 * chosen from environment variables. The handler set with SetMessageBoxHandler is shared state
 * that outlives a test: the fixture swaps in one that records and later puts the former one back,
 * while the Qt test installs real boxes and answers them from a timer.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "headless/eventwait.h"
#include "platform/gui/application.h"
#include "platform/gui/uithread.h"
#include "platform/messagebox.h"
#include "support/deliveredinput.h"

namespace {

struct TShown
{
    std::string text;
    std::string caption;
};

// Collects what the message boxes would show.
class MessageBoxes : public testing::Test
{
protected:
    void SetUp() override
    {
        // The handler captures this fixture, so TearDown must take it out before the fixture is
        // destroyed.
        previous = SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
            shown.push_back({text, caption});
        });
    }
    void TearDown() override { SetMessageBoxHandler(previous); }

    std::vector<TShown> shown;
    TMessageBoxHandler previous;
};

// Not derived from std::exception, so it has no message to show.
struct TOdd
{
};

} // namespace

TEST_F(MessageBoxes, AnExceptionShowsItsMessageAndAnyOtherObjectAnEmptyOne)
{
    try {
        throw std::runtime_error("Unable to start Multimedia Timer");
    } catch (...) {
        // The call takes no argument and works on the exception being handled, so it belongs
        // inside a catch block.
        TApplication::ShowCurrentException();
    }
    try {
        throw TOdd{};
    } catch (...) {
        TApplication::ShowCurrentException();
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Unable to start Multimedia Timer");
    EXPECT_EQ(shown[0].caption, APPLICATION_TITLE);
    EXPECT_EQ(shown[1].text, "");
}

TEST(WaylandChoice, AskForX11UnderWaylandAndKeepAnExplicitPlatform)
{
    // Copied at once, since later setenv calls may invalidate the pointer from getenv.
    const std::string saved = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    unsetenv("QT_QPA_PLATFORM");
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    ChooseX11UnderWayland();
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ChooseX11UnderWayland();
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");

    unsetenv("QT_QPA_PLATFORM");
    setenv("XDG_SESSION_TYPE", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
    ChooseX11UnderWayland();
    EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);
    setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
    unsetenv("XDG_SESSION_TYPE");
}

namespace {

// Closes the next modal box with OK and notes what it showed.
void AnswerNextBox(TShown& seen, bool& onTop)
{
    // Armed before the box opens: the modal box runs its own event loop, which fires the timer.
    // The lambda holds references, so seen and onTop must live until a box has been answered.
    // While there is no box it arms a new timer, every 50 ms.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            AnswerNextBox(seen, onTop);
            return;
        }
        seen = {box->text().toStdString(), box->windowTitle().toStdString()};
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (!QTest::qWaitForWindowExposed(box))
            ADD_FAILURE() << "the box did not show";
        delivered::Click(box->button(QMessageBox::Ok));
    });
}

} // namespace

TEST(QtMessageBoxes, AModalBoxStaysOnTopAndShowsTextAndCaption)
{
    InstallQtMessageBoxes();
    TShown seen;
    bool onTop = false;
    AnswerNextBox(seen, onTop);
    PlatformShowMessage("There are no MIDI devices.", "Warning");
    EXPECT_EQ(seen.text, "There are no MIDI devices.");
    EXPECT_EQ(seen.caption, "Warning");
    EXPECT_TRUE(onTop);

    // From another thread the box opens on the user-interface thread.
    TShown fromWorker;
    AnswerNextBox(fromWorker, onTop);
    std::atomic<bool> done = false;
    std::thread worker([&] {
        PlatformShowMessage("save error", "Error");
        done = true;
    });
    // This thread must keep handling events: the box opens here and the timer that closes it fires
    // here. Joining at once would block both threads, as the worker waits for the answer.
    while (!done)
        WaitForEvents(10);
    worker.join();
    EXPECT_EQ(fromWorker.text, "save error");
    SetMessageBoxHandler(nullptr);
}

namespace {

class TThrowingWidget : public QWidget
{
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QWidget::event(event);
    }
};

} // namespace

TEST_F(MessageBoxes, AnExceptionFromAHandlerIsShownAndTheLoopGoesOn)
{
    // sendEvent delivers through the application object, so the exception can become a box only
    // when that object is a TApplication.
    ASSERT_NE(dynamic_cast<TApplication*>(QCoreApplication::instance()), nullptr);
    TThrowingWidget widget;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&widget, &event);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "handler failed");
}
