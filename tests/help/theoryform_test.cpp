#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

#include "help/theoryform.h"
#include "help/webbrowser.h"
#include "helppages.h"
#include "model/messagebundle.h"
#include "platform/gui/windows.h"
#include "platform/programdir.h"
#include "support/deliveredinput.h"
#include "support/screenshot.h"
#include "support/service_doubles.h"

namespace {
std::string ManualUrl(const std::string& page)
{
    return "file://" + GetProgramDir() + "manual/" + page;
}

// Whether the window stays on top of the others, as Qt and as the window
// system see it.
bool OnTop(const QWidget& window)
{
    const bool widget = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), widget);
    return widget;
}

// Waits until the window is the program's active window, as it is once Qt
// has told its widgets so. (Qt takes a window standing above an active
// window for active as well.)
bool BecomesActive(QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// The bundle and the service that a manual window reads its topics through.
struct TManualService
{
    TManualService() { service.bundle = &bundle; }

    TEngMessageBundle bundle;
    TFakeBaseService service;
};

// The manual among other windows of the program: each test makes the manual,
// with its owner, and the windows it stands among.
class ManualAmongWindows : public testing::Test, protected TManualService
{
};

// One manual window without an owner: its layout, its pages and its buttons.
class ManualWindow : public testing::Test, protected TManualService
{
protected:
    std::string Location() const { return form.webBrowser->LocationUrl(); }
    std::string Title() const
    {
        return form.webBrowser->document()->metaInformation(QTextDocument::DocumentTitle).toStdString();
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    TTheoryForm form{nullptr, &service};
};

TEST_F(ManualWindow, LaysOutTheButtonBarAboveTheBrowser)
{
    form.ShowPage("introduction.html");
    EXPECT_EQ(form.windowTitle().toStdString(), "Manual");
    // As far as the screen's available area has room for it; without an
    // owner whose frame it would get, it is measured without a frame.
    const QSize size = QSize(898, 698).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size());
    EXPECT_EQ(form.size(), size);
    EXPECT_EQ(form.contentsBtn->text().toStdString(), "Table of Contents");
    EXPECT_EQ(form.backBtn->text().toStdString(), "<< Back");
    EXPECT_EQ(form.forwardBtn->text().toStdString(), "Forward >>");
    EXPECT_EQ(form.contentsBtn->geometry(), QRect(5, 5, 105, 25));
    EXPECT_EQ(form.backBtn->geometry(), QRect(110, 5, 75, 25));
    EXPECT_EQ(form.forwardBtn->geometry(), QRect(185, 5, 75, 25));
    EXPECT_EQ(form.webBrowser->geometry(), QRect(0, 35, size.width(), size.height() - 35));
}

// Every help entry of the program names a topic key; the bundle names its
// page, and the window shows that page, found in the program folder.
TEST_F(ManualWindow, EveryTopicKeyOpensItsPage)
{
    for (const TTopicPage& topic : MANUAL_TOPICS) {
        SCOPED_TRACE(topic.key);
        form.close();
        form.ShowPage(bundle.GetText(topic.key));
        EXPECT_EQ(Location(), ManualUrl(topic.page));
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(Title().empty());
        EXPECT_NE(Title(), "Page not found");
        EXPECT_GT(form.webBrowser->toPlainText().size(), 200);
    }
}

// The manual is read beside the chooser, which disables the main window, and
// beside the modal dialogs whose Help buttons open it, also one opened while
// it shows: its buttons still answer there.
TEST_F(ManualAmongWindows, TakesClicksWhileTheMainWindowIsDisabledOrADialogIsModal)
{
    enum TBelow { DISABLED_MAIN_WINDOW, MODAL_DIALOG, MODAL_DIALOG_OPENED_AFTER };
    const struct
    {
        const char* what;
        TBelow below;
    } cases[] = {
        {"disabled main window", DISABLED_MAIN_WINDOW},
        {"modal dialog", MODAL_DIALOG},
        {"modal dialog opened after the manual", MODAL_DIALOG_OPENED_AFTER},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        QWidget mainWindow;
        mainWindow.setGeometry(10, 40, 400, 300);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        TTheoryForm manual(&mainWindow, &service);
        QDialog dialog(&mainWindow);
        dialog.setModal(true);
        if (test.below == MODAL_DIALOG)
            dialog.show();
        if (test.below == DISABLED_MAIN_WINDOW)
            mainWindow.setEnabled(false);
        manual.ShowPage("introduction.html");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&manual));
        if (test.below == MODAL_DIALOG_OPENED_AFTER) {
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(manual.parentWidget(), nullptr);
        delivered::Click(manual.contentsBtn);
        EXPECT_EQ(manual.webBrowser->LocationUrl(), ManualUrl("table_of_contents.html"));
    }
}

// Opened over a modal dialog, the manual stands above that dialog; once the
// dialog has closed it stands above the main window again, still showing its
// page.
TEST_F(ManualAmongWindows, StandsAboveTheMainWindowAgainOnceTheModalDialogCloses)
{
    QWidget mainWindow;
    mainWindow.setGeometry(10, 40, 400, 300);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    TTheoryForm manual(&mainWindow, &service);
    QDialog dialog(&mainWindow);
    dialog.setModal(true);
    dialog.show();
    manual.ShowPage("introduction.html");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manual));
    EXPECT_EQ(manual.windowHandle()->transientParent(), dialog.windowHandle());

    dialog.reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return manual.windowHandle()->transientParent() == mainWindow.windowHandle(); }));
    EXPECT_TRUE(manual.isVisible());
    EXPECT_EQ(manual.webBrowser->LocationUrl(), ManualUrl("introduction.html"));
}

// The manual opens beside the window asking for it, where PlaceBeside puts a
// window (its rule: tests/platform_gui/windows_test.cpp): covering nothing of
// the window on whichever side the screen has room, else covering the least
// of it. It always lies wholly on the screen's available area, and the
// user's later moves are kept.
TEST_F(ManualAmongWindows, OpensBesideTheWindowAskingOrWhereItCoversTheLeast)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize manualSize(area.width() / 3, area.height() / 2);
    // Room beside the window on one side only.
    const int narrow = area.width() - manualSize.width() - 30;
    const int low = area.height() - manualSize.height() - 30;
    const struct
    {
        const char* where;
        QRect asking;
        bool room;
    } cases[] = {
        {"room on the right", QRect(area.left() + 5, area.top() + 30, narrow, 200), true},
        {"room on the left only", QRect(area.right() - narrow - 4, area.top() + 40, narrow, 200), true},
        {"room below only", QRect(area.left() + 10, area.top() + 20, area.width() - 20, low), true},
        {"room above only", QRect(area.left() + 10, area.bottom() - low - 4, area.width() - 20, low), true},
        {"room on the right, low on the screen", QRect(area.left(), area.bottom() - 60, narrow, 50), true},
        {"no room, more free left and above",
         QRect(area.left() + 100, area.top() + 80, area.width() - 130, area.height() - 100), false},
        {"no room, as much free on each side",
         QRect(area.left() + 40, area.top() + 40, area.width() - 80, area.height() - 80), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.where);
        QMainWindow mainWindow;
        mainWindow.menuBar()->addMenu("File");
        mainWindow.setGeometry(test.asking);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        TTheoryForm manual(&mainWindow, &service);
        manual.resize(manualSize);
        manual.ShowPage("introduction.html");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&manual));

        // Placed beside the window again, it stays where it opened.
        const QRect shown = manual.frameGeometry();
        PlaceBeside(&manual, &mainWindow);
        EXPECT_EQ(manual.frameGeometry(), shown);
        EXPECT_TRUE(area.contains(shown));
        if (test.room) {
            EXPECT_FALSE(shown.intersects(mainWindow.frameGeometry()));
        }

        // Moved by the user, it stays there when the next topic is shown.
        const QPoint moved = area.topLeft() + QPoint(3, 4);
        manual.move(moved);
        manual.ShowPage("motive.html");
        EXPECT_EQ(manual.pos(), moved);
    }
}

// Asked for from another window than the one it was placed beside, the
// manual moves beside that window when it covers it, and stays where it is
// when it does not; asked again from the window it was placed beside, it
// stays where the user put it.
TEST_F(ManualAmongWindows, MovesBesideAnotherWindowAskingOnlyWhenItCoversIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize manualSize(area.width() / 3, area.height() / 2);
    QWidget mainWindow;
    mainWindow.setGeometry(area.left() + 5, area.top() + 30, area.width() / 2, 200);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    TTheoryForm manual(&mainWindow, &service);
    manual.resize(manualSize);
    manual.ShowPage("introduction.html");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manual));
    const QRect besideMain = manual.frameGeometry();
    ASSERT_FALSE(besideMain.intersects(mainWindow.frameGeometry()));

    // A dialog over the manual's middle, asking through its Help button.
    QDialog dialog(&mainWindow);
    dialog.setGeometry(QRect(QPoint(0, 0), QSize(120, 90)).translated(besideMain.center()));
    QPushButton help("Help", &dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    manual.ShowPage("new_dialog.html", &help);
    EXPECT_FALSE(manual.frameGeometry().intersects(dialog.frameGeometry()));
    EXPECT_TRUE(area.contains(manual.frameGeometry()));

    const QPoint moved = dialog.frameGeometry().topLeft();
    manual.move(moved);
    manual.ShowPage("new_dialog.html", &help);
    EXPECT_EQ(manual.pos(), moved);

    // A window it does not cover leaves it where it is.
    QWidget other;
    other.setGeometry(QRect(area.bottomRight() - QPoint(100, 80), QSize(90, 70)));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_FALSE(manual.frameGeometry().intersects(other.frameGeometry()));
    manual.ShowPage("piano_roll.html", &other);
    EXPECT_EQ(manual.pos(), moved);

    dialog.hide();
    manual.move(mainWindow.frameGeometry().topLeft());
    manual.ShowPage("motive.html", &mainWindow);
    EXPECT_EQ(manual.frameGeometry(), besideMain);
}

// Asked for from a window that stays on top of the others (the chooser), the
// manual stays on top too while that window shows, so that the two come
// forward in turn when clicked; once it has gone, and when asked for from a
// window that does not stay on top while none that does shows, the manual no
// longer does.
TEST_F(ManualAmongWindows, StaysOnTopWhileTheWindowOnTopThatAskedShows)
{
    QWidget mainWindow;
    mainWindow.setGeometry(10, 40, 400, 300);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    QWidget chooser(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    chooser.setGeometry(450, 40, 200, 200);
    TTheoryForm manual(&mainWindow, &service);

    manual.ShowPage("introduction.html");
    ASSERT_TRUE(BecomesActive(&manual));
    EXPECT_FALSE(OnTop(manual));
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    manual.ShowPage("motive_editor.html", &chooser);
    EXPECT_TRUE(OnTop(manual));
    chooser.hide();
    EXPECT_FALSE(OnTop(manual));
    EXPECT_TRUE(manual.isVisible());

    chooser.show();
    manual.ShowPage("chord_editor.html", &chooser);
    EXPECT_TRUE(OnTop(manual));
    chooser.hide();
    manual.ShowPage("introduction.html", &mainWindow);
    ASSERT_TRUE(BecomesActive(&manual));
    EXPECT_FALSE(OnTop(manual));
    EXPECT_EQ(manual.webBrowser->LocationUrl(), ManualUrl("introduction.html"));
}

// Made the active window while a window that stays on top shows, however it
// was opened, the manual stays on top too until that window hides or is
// deleted: else it lies under that window wherever the two overlap, a click
// on it notwithstanding. A window on top that is hidden does not count.
TEST_F(ManualAmongWindows, StaysOnTopOnceActiveWhileAWindowOnTopShows)
{
    QWidget mainWindow;
    mainWindow.setGeometry(10, 40, 400, 300);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    auto chooser = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    chooser->setGeometry(450, 40, 200, 200);
    TTheoryForm manual(&mainWindow, &service);
    const auto activate = [](QWidget* window) {
        window->activateWindow();
        return BecomesActive(window);
    };

    // Opened while the window on top is hidden, then that window shows.
    manual.ShowPage("introduction.html");
    ASSERT_TRUE(BecomesActive(&manual));
    EXPECT_FALSE(OnTop(manual));
    chooser->show();
    ASSERT_TRUE(activate(chooser.get()));
    EXPECT_FALSE(OnTop(manual));
    ASSERT_TRUE(activate(&manual));
    EXPECT_TRUE(OnTop(manual));
    ASSERT_TRUE(activate(chooser.get()));
    EXPECT_TRUE(OnTop(manual));
    chooser->hide();
    EXPECT_FALSE(OnTop(manual));
    ASSERT_TRUE(activate(&manual));
    EXPECT_FALSE(OnTop(manual));

    // Asked for from another window while the window on top shows.
    chooser->show();
    ASSERT_TRUE(activate(chooser.get()));
    manual.ShowPage("chord_editor.html", &mainWindow);
    ASSERT_TRUE(BecomesActive(&manual));
    EXPECT_TRUE(OnTop(manual));
    chooser.reset();
    EXPECT_FALSE(OnTop(manual));
    EXPECT_TRUE(manual.isVisible());
}

TEST_F(ManualWindow, BackForwardAndContentsWalkThroughEveryPageShown)
{
    form.ShowPage("introduction.html");
    form.ShowPage("motive.html");
    Click(form.contentsBtn);
    EXPECT_EQ(Location(), ManualUrl("table_of_contents.html"));

    Click(form.backBtn);
    EXPECT_EQ(Location(), ManualUrl("motive.html"));
    Click(form.backBtn);
    EXPECT_EQ(Location(), ManualUrl("introduction.html"));
    Click(form.backBtn);
    EXPECT_EQ(Location(), ManualUrl("introduction.html"));

    Click(form.forwardBtn);
    EXPECT_EQ(Location(), ManualUrl("motive.html"));
    Click(form.forwardBtn);
    EXPECT_EQ(Location(), ManualUrl("table_of_contents.html"));
    Click(form.forwardBtn);
    EXPECT_EQ(Location(), ManualUrl("table_of_contents.html"));
}

TEST_F(ManualWindow, ClickingALinkOpensItsTargetAndBackReturns)
{
    form.ShowPage("table_of_contents.html");
    const QTextCursor link = form.webBrowser->document()->find("The chord editor");
    ASSERT_FALSE(link.isNull());
    QTextCursor middle(link);
    middle.setPosition(link.selectionStart() + 3);
    const QPoint point = form.webBrowser->cursorRect(middle).center();
    QTest::mouseClick(form.webBrowser->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(Location(), ManualUrl("chord_editor.html"));
    EXPECT_NE(Title(), "Page not found");
    Click(form.backBtn);
    EXPECT_EQ(Location(), ManualUrl("table_of_contents.html"));
}

TEST_F(ManualWindow, ContentsButtonLeavesSizePlaceAndVisibilityAlone)
{
    form.ShowPage("piano_roll.html");
    form.setGeometry(40, 50, 700, 500);
    const QRect geometry = form.geometry();
    Click(form.contentsBtn);
    EXPECT_EQ(Location(), ManualUrl("table_of_contents.html"));
    EXPECT_EQ(form.geometry(), geometry);
    EXPECT_TRUE(form.isVisible());

    form.close();
    form.contentsBtnClick();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ManualWindow, ATopicRestoresAMinimisedOrMaximisedWindow)
{
    for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        form.ShowPage("introduction.html");
        form.setWindowState(state);
        form.ShowPage("modal_me.html");
        EXPECT_EQ(form.windowState(), Qt::WindowNoState);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Location(), ManualUrl("modal_me.html"));
    }
}

TEST_F(ManualWindow, ClosingHidesAndTheNextTopicShowsTheSameWindowAgain)
{
    form.ShowPage("introduction.html");
    form.close();
    EXPECT_FALSE(form.isVisible());
    form.ShowPage("sample_1.html");
    EXPECT_TRUE(form.isVisible());
    // The history survives the closing.
    Click(form.backBtn);
    EXPECT_EQ(Location(), ManualUrl("introduction.html"));
}

TEST_F(ManualWindow, AnUnknownKeyOrAMissingPageShowsANotFoundPage)
{
    form.ShowPage(bundle.GetText("no such topic"));
    EXPECT_EQ(Location(), ManualUrl(""));
    EXPECT_EQ(Title(), "Page not found");

    form.ShowPage("no_such_page.html");
    EXPECT_EQ(Title(), "Page not found");
    EXPECT_NE(form.webBrowser->toPlainText().toStdString().find("no_such_page.html"), std::string::npos);

    Click(form.backBtn);
    EXPECT_EQ(Location(), ManualUrl(""));
}

// Pictures of the manual for looking at.
TEST_F(ManualWindow, WritesScreenshotsOfPages)
{
    QImage previous;
    for (const char* page : {"table_of_contents.html", "motive.html", "chord_editor.html", "rel_effects_how_to.html"}) {
        SCOPED_TRACE(page);
        form.ShowPage(page);
        const QString path = QString(MORVANE_BUILD_DIR) + "/manual-" + QString(page).replace(".html", ".png");
        const QImage shot = WriteScreenshot(form, path);
        ASSERT_EQ(shot.size(), form.size());
        // The page area holds text, and another page than the one before.
        const QRect pageArea(form.webBrowser->mapTo(&form, QPoint(0, 0)), form.webBrowser->size());
        EXPECT_GT(DarkPixels(shot, pageArea), 2000);
        if (!previous.isNull()) {
            EXPECT_TRUE(DiffersIn(previous, shot, pageArea));
        }
        previous = shot;
    }
}
} // namespace

namespace {
// The pictures the build took of the program show in their pages, at the
// size of what they show.
TEST_F(ManualWindow, ThePagesShowThePicturesOfTheProgram)
{
    const struct
    {
        const char* page;
        const char* picture;
        QSize size;
    } cases[] = {
        {"introduction.html", "pictures/main_window.png", QSize(1016, 0)},
        {"motive_editor.html", "pictures/motive_editor.png", QSize(0, 0)},
        {"chord_editor.html", "pictures/chord_editor.png", QSize(0, 0)},
        {"simple_effects_how_to.html", "pictures/development_tabs.png", QSize(1016, 0)},
        {"new_dialog.html", "pictures/new_dialog.png", QSize(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        form.ShowPage(c.page);
        form.show();
        const QImage shot = form.grab().toImage();
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(GetProgramDir() + "manual/" + c.picture));
        const QVariant picture = form.webBrowser->document()->resource(QTextDocument::ImageResource, url);
        ASSERT_TRUE(picture.isValid());
        const QImage image =
            picture.value<QImage>().isNull() ? picture.value<QPixmap>().toImage() : picture.value<QImage>();
        ASSERT_FALSE(image.isNull());
        // The picture itself, not the icon that stands for one not shown.
        EXPECT_EQ(image.size(), QImageReader(url.toLocalFile()).size());
        if (c.size.width() > 0) {
            EXPECT_EQ(image.width(), c.size.width());
        }
        if (std::string(c.page) == "introduction.html") {
            EXPECT_TRUE(shot.save(QString(MORVANE_BUILD_DIR) + "/manual_introduction.png"));
        }
    }
}
} // namespace
