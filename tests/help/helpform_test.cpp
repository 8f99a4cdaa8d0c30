#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QWindow>
#include <functional>
#include <memory>

#include "help/helpform.h"
#include "help/webbrowser.h"
#include "helppages.h"
#include "model/messagebundle.h"
#include "platform/programdir.h"
#include "support/deliveredinput.h"

namespace {
class OverlayTest : public testing::Test
{
protected:
    OverlayTest()
    {
        mainWindow.resize(400, 300);
        edit = new QLineEdit(&mainWindow);
        mainWindow.show();
    }

    void PressKey(QWidget* target, char key = 'a') { QTest::keyClick(target, key); }
    void PressKey(QWidget* target, Qt::Key key) { QTest::keyClick(target, key); }

    TEngMessageBundle bundle;
    QWidget mainWindow;
    QLineEdit* edit;
};

TEST_F(OverlayTest, StartsUncanceledAsASmallStayOnTopWindow)
{
    THelpForm overlay(&mainWindow, &bundle);
    EXPECT_FALSE(overlay.canceled);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(overlay.windowTitle().toStdString(), "PRESS ANY KEY TO CANCEL");
    EXPECT_TRUE(overlay.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(overlay.size(), QSize(300, 150));
    EXPECT_EQ(overlay.browser->geometry(), QRect(0, 0, 300, 150));
}

TEST_F(OverlayTest, AKeyAnywhereCancelsAndStillReachesItsControl)
{
    THelpForm overlay(&mainWindow, &bundle);
    overlay.show();
    PressKey(edit, 'x');
    EXPECT_TRUE(overlay.canceled);
    EXPECT_EQ(overlay.windowTitle().toStdString(), "CANCELLING...");
    EXPECT_EQ(edit->text().toStdString(), "x");

    // Further keys change nothing visible.
    PressKey(&overlay);
    EXPECT_TRUE(overlay.canceled);
    EXPECT_EQ(overlay.windowTitle().toStdString(), "CANCELLING...");
}

// While a demonstration runs the main window is disabled; a key still cancels.
TEST_F(OverlayTest, AKeyCancelsWhileTheMainWindowIsDisabled)
{
    THelpForm overlay(&mainWindow, &bundle);
    overlay.show();
    mainWindow.setEnabled(false);
    PressKey(&overlay, Qt::Key_Escape);
    EXPECT_TRUE(overlay.canceled);
    mainWindow.setEnabled(true);
}

// The overlay is shown while the demonstration keeps the main window
// disabled; the user still reads and selects its text.
TEST_F(OverlayTest, StaysUsableWhileTheMainWindowIsDisabled)
{
    THelpForm overlay(&mainWindow, &bundle);
    overlay.ShowPage("helpSelectNotes1.html");
    mainWindow.setEnabled(false);
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    EXPECT_EQ(overlay.parentWidget(), nullptr);
    EXPECT_EQ(overlay.windowHandle()->transientParent(), mainWindow.windowHandle());

    QWidget* page = overlay.browser->viewport();
    const QPoint lineStart(6, overlay.browser->cursorRect(overlay.browser->textCursor()).center().y());
    delivered::Press(page, lineStart);
    delivered::Move(page, lineStart + QPoint(150, 0));
    delivered::Release(page, lineStart + QPoint(150, 0));
    EXPECT_TRUE(overlay.browser->textCursor().hasSelection());
    mainWindow.setEnabled(true);
}

// Closing the window cancels as a key does, however the close comes: from
// the window system (the frame's close button, the window manager's key, a
// close request from another program) or from the program. So does
// minimising it, with the window it stands above or on a request of
// another program. The window stays, or shows again, holding the keyboard,
// until the demonstration deletes it.
TEST_F(OverlayTest, ClosingOrMinimisingCancelsAndKeepsTheWindow)
{
    const struct
    {
        const char* way;
        std::function<void(THelpForm&)> act;
    } cases[] = {
        {"closed by the window system",
         [](THelpForm& overlay) {
             QCloseEvent event;
             QCoreApplication::sendEvent(overlay.windowHandle(), &event);
         }},
        {"closed by the program", [](THelpForm& overlay) { overlay.close(); }},
        {"minimised", [](THelpForm& overlay) { overlay.windowHandle()->setWindowStates(Qt::WindowMinimized); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        THelpForm overlay(&mainWindow, &bundle);
        // Offers no button to minimise or maximise it.
        EXPECT_EQ(overlay.windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::CustomizeWindowHint),
                  Qt::CustomizeWindowHint);
        overlay.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
        // Twice: the second time changes nothing more.
        for (int time = 0; time < 2; ++time) {
            c.act(overlay);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_TRUE(overlay.isVisible());
            EXPECT_FALSE(overlay.isMinimized());
            EXPECT_TRUE(overlay.canceled);
            EXPECT_EQ(overlay.windowTitle().toStdString(), "CANCELLING...");
        }
    }
}

// The program has one key hook: a new overlay takes it over, and deleting
// that overlay leaves none.
TEST_F(OverlayTest, TheNewestOverlayHoldsTheOnlyKeyHook)
{
    THelpForm first(&mainWindow, &bundle);
    auto second = std::make_unique<THelpForm>(&mainWindow, &bundle);
    PressKey(edit);
    EXPECT_FALSE(first.canceled);
    EXPECT_TRUE(second->canceled);

    second.reset();
    PressKey(edit);
    EXPECT_FALSE(first.canceled);
    EXPECT_EQ(edit->text().toStdString(), "aa");
}

TEST_F(OverlayTest, ShowPageLoadsADemonstrationPageWithoutShowingTheWindow)
{
    THelpForm overlay(&mainWindow, &bundle);
    overlay.ShowPage("helpSelectNotes1.html");
    EXPECT_EQ(overlay.browser->LocationUrl(), "file://" + GetProgramDir() + "dynamichelp/helpSelectNotes1.html");
    EXPECT_FALSE(overlay.isVisible());
}

// Each demonstration page fits the small window without a scroll bar.
TEST_F(OverlayTest, EveryDemonstrationPageLoadsAndFits)
{
    THelpForm overlay(&mainWindow, &bundle);
    overlay.show();
    for (const std::string& page : OverlayPages()) {
        SCOPED_TRACE(page);
        overlay.ShowPage(page);
        QApplication::processEvents();
        const QString title = overlay.browser->document()->metaInformation(QTextDocument::DocumentTitle);
        EXPECT_FALSE(title.isEmpty());
        EXPECT_NE(title.toStdString(), "Page not found");
        EXPECT_EQ(overlay.browser->verticalScrollBar()->maximum(), 0);
        if (page == "helpSelectNotes1.html" || page == "helpRelEffect75.html")
            overlay.grab().save(QString(MORVANE_BUILD_DIR) + "/overlay-"
                                + QString::fromStdString(page).replace(".html", ".png"));
    }
}
} // namespace
