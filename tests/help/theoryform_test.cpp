#include <gtest/gtest.h>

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

#include "help/theoryform.h"
#include "help/webbrowser.h"
#include "helppages.h"
#include "model/messagebundle.h"
#include "platform/programdir.h"
#include "support/deliveredinput.h"
#include "support/screenshot.h"
#include "support/service_doubles.h"

namespace {
std::string ManualUrl(const std::string& page)
{
    return "file://" + GetProgramDir() + "manual/" + page;
}

class ManualWindowTest : public testing::Test
{
protected:
    ManualWindowTest() { service.bundle = &bundle; }

    std::string Location() const { return form.webBrowser->LocationUrl(); }
    std::string Title() const
    {
        return form.webBrowser->document()->metaInformation(QTextDocument::DocumentTitle).toStdString();
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    TEngMessageBundle bundle;
    TFakeBaseService service;
    TTheoryForm form{nullptr, &service};
};

TEST_F(ManualWindowTest, LaysOutTheButtonBarAboveTheBrowser)
{
    form.ShowPage("introduction.html");
    EXPECT_EQ(form.windowTitle().toStdString(), "Manual");
    EXPECT_EQ(form.size(), QSize(898, 698));
    EXPECT_EQ(form.contentsBtn->text().toStdString(), "Table of Contents");
    EXPECT_EQ(form.backBtn->text().toStdString(), "<< Back");
    EXPECT_EQ(form.forwardBtn->text().toStdString(), "Forward >>");
    EXPECT_EQ(form.contentsBtn->geometry(), QRect(5, 5, 105, 25));
    EXPECT_EQ(form.backBtn->geometry(), QRect(110, 5, 75, 25));
    EXPECT_EQ(form.forwardBtn->geometry(), QRect(185, 5, 75, 25));
    EXPECT_EQ(form.webBrowser->geometry(), QRect(0, 35, 898, 698 - 35));
}

// Every help entry of the program names a topic key; the bundle names its
// page, and the window shows that page, found in the program folder.
TEST_F(ManualWindowTest, EveryTopicKeyOpensItsPage)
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
// beside the modal dialogs whose Help buttons open it: its buttons still
// answer there.
TEST(ManualWindow, TakesClicksWhileTheMainWindowIsDisabledOrADialogIsModal)
{
    TEngMessageBundle bundle;
    TFakeBaseService service;
    service.bundle = &bundle;
    for (const bool modalDialog : {false, true}) {
        SCOPED_TRACE(modalDialog ? "modal dialog" : "disabled main window");
        QWidget mainWindow;
        mainWindow.setGeometry(10, 40, 400, 300);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        TTheoryForm manual(&mainWindow, &service);
        QDialog dialog(&mainWindow);
        if (modalDialog) {
            dialog.setModal(true);
            dialog.show();
        } else {
            mainWindow.setEnabled(false);
        }
        manual.ShowPage("introduction.html");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&manual));
        EXPECT_EQ(manual.parentWidget(), nullptr);
        delivered::Click(manual.contentsBtn);
        EXPECT_EQ(manual.webBrowser->LocationUrl(), ManualUrl("table_of_contents.html"));
    }
}

// Opened over a modal dialog, the manual stands above that dialog; once the
// dialog has closed it stands above the main window again, still showing its
// page.
TEST(ManualWindow, StandsAboveTheMainWindowAgainOnceTheModalDialogCloses)
{
    TEngMessageBundle bundle;
    TFakeBaseService service;
    service.bundle = &bundle;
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

// The manual opens beside the main window where the screen has room for it,
// on the right or else on the left, its top level with the window's; where
// it has none, over the window's right part, right edges level, below the
// menu bar. It always lies wholly on the screen's available area, and the
// user's later moves are kept.
TEST(ManualWindow, OpensBesideTheMainWindowOrOverItsRightPart)
{
    TEngMessageBundle bundle;
    TFakeBaseService service;
    service.bundle = &bundle;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize manualSize(area.width() / 3, area.height() / 2);
    const int narrow = area.width() - manualSize.width() - 30;
    enum TPlace { RIGHT, LEFT, OVER };
    const struct
    {
        const char* where;
        QRect owner;
        TPlace place;
    } cases[] = {
        {"room on the right", QRect(area.left() + 5, area.top() + 30, narrow, 200), RIGHT},
        {"room on the left only", QRect(area.right() - narrow - 4, area.top() + 40, narrow, 200), LEFT},
        {"no room on either side", QRect(area.left() + 10, area.top() + 20, area.width() - 20, 300), OVER},
        {"no room, low on the screen", QRect(area.left(), area.bottom() - 100, area.width(), 90), OVER},
        {"room on the right, low on the screen", QRect(area.left(), area.bottom() - 60, narrow, 50), RIGHT},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.where);
        QMainWindow mainWindow;
        mainWindow.menuBar()->addMenu("File");
        mainWindow.setGeometry(test.owner);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        TTheoryForm manual(&mainWindow, &service);
        manual.resize(manualSize);
        manual.ShowPage("introduction.html");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&manual));

        const QRect owner = mainWindow.frameGeometry();
        const QRect shown = manual.frameGeometry();
        QPoint expected(owner.right() + 1, owner.top());
        if (test.place == LEFT)
            expected.setX(owner.left() - shown.width());
        if (test.place == OVER)
            expected = QPoint(owner.right() + 1 - shown.width(),
                              mainWindow.geometry().top() + mainWindow.menuBar()->geometry().bottom() + 1);
        expected.setX(std::min(expected.x(), area.right() + 1 - shown.width()));
        expected.setY(std::min(expected.y(), area.bottom() + 1 - shown.height()));
        EXPECT_EQ(shown.x(), expected.x());
        EXPECT_EQ(shown.y(), expected.y());
        EXPECT_TRUE(area.contains(shown));
        if (test.place != OVER)
            EXPECT_FALSE(shown.intersects(owner));

        // Moved by the user, it stays there when the next topic is shown.
        const QPoint moved = area.topLeft() + QPoint(3, 4);
        manual.move(moved);
        manual.ShowPage("motive.html");
        EXPECT_EQ(manual.pos(), moved);
    }
}

TEST_F(ManualWindowTest, BackForwardAndContentsWalkThroughEveryPageShown)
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

TEST_F(ManualWindowTest, ClickingALinkOpensItsTargetAndBackReturns)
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

TEST_F(ManualWindowTest, ContentsButtonLeavesSizePlaceAndVisibilityAlone)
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

TEST_F(ManualWindowTest, ATopicRestoresAMinimisedOrMaximisedWindow)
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

TEST_F(ManualWindowTest, ClosingHidesAndTheNextTopicShowsTheSameWindowAgain)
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

TEST_F(ManualWindowTest, AnUnknownKeyOrAMissingPageShowsANotFoundPage)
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
TEST_F(ManualWindowTest, WritesScreenshotsOfPages)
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
        if (!previous.isNull())
            EXPECT_TRUE(DiffersIn(previous, shot, pageArea));
        previous = shot;
    }
}
} // namespace

namespace {
// The pictures the build took of the program show in their pages, at the
// size of what they show.
TEST_F(ManualWindowTest, ThePagesShowThePicturesOfTheProgram)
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
