#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOption>
#include <cstdlib>
#include <functional>

#include "forms/newinstrumentform.h"
#include "forms/openinstrform.h"
#include "forms/volumeform.h"
#include "forms_fixture.h"
#include "support/deliveredinput.h"
#include "support/screenshot.h"

namespace {

constexpr char WRONG_INTEGER[] = "Please enter correct integer value in 0 ... 127 diapason.";
constexpr char NAME_EMPTY[] = "The field with name is empty.";
constexpr char WRONG_FILE_NAME[] =
    "Wrong name.\n The name cannot contain any of the following characters: \n"
    " \\ / : * ? \" < > |\n"
    " Nor can it contain control characters (such as tabs and line breaks), characters that change the direction of "
    "text, or bytes that are not UTF-8 text.\n"
    " The maximal length of the name is 215 bytes (fewer letters when they are not plain Latin letters).";
constexpr char WRONG_SET_NAME[] = "Wrong name.\n The name cannot contain two dots in a row.";
// The count of a two-byte letter (a with diaeresis) in UTF-8.
std::string TwoByteLetters(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\xC3\xA4";
    return text;
}

constexpr char SET_EXISTS[] = "The Set of Instruments with such name already exists. \nDo you want to replace?";
constexpr char SELECT_NAME[] = "Please select the Set of Instruments.";

using Shown = std::vector<std::string>;

class InstrumentDialogsTest : public InstrumentFormsTest
{
protected:
    // The texts of the message boxes, each checked to be under "Error".
    Shown ErrorTexts() const
    {
        Shown texts;
        for (const TShown& message : shown) {
            EXPECT_EQ(message.caption, "Error");
            texts.push_back(message.text);
        }
        return texts;
    }

    // Types the text into the box as the user would, after emptying it.
    static void Type(QLineEdit* edit, const std::string& text)
    {
        edit->selectAll();
        edit->del();
        edit->insert(QString::fromStdString(text));
    }
};

} // namespace

TEST_F(InstrumentDialogsTest, VolumeDialogIsSmallAndFixed)
{
    TVolumeForm form(nullptr, &service);
    EXPECT_EQ(form.windowTitle(), "Volume");
    EXPECT_EQ(form.size(), QSize(167, 69));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.Label1->text(), "Volume:");
    EXPECT_EQ(form.volumeEdit->geometry(), QRect(72, 7, 66, 21));
    EXPECT_EQ(form.volumeEdit->text(), "100");
    EXPECT_EQ(form.okButton->geometry(), QRect(5, 39, 75, 25));
    EXPECT_EQ(form.cancelButton->geometry(), QRect(87, 39, 75, 25));
    EXPECT_EQ(form.GetVolume(), 100);
}

TEST_F(InstrumentDialogsTest, VolumeDialogAcceptsOnly0To127)
{
    struct TCase
    {
        const char* text;
        bool accepted;
        int volume;
    };
    const TCase cases[] = {{"0", true, 0},      {"127", true, 127},  {"64", true, 64},
                           {"128", false, 100}, {"-1", false, 100},  {"", false, 100},
                           {"abc", false, 100}, {"1 2", false, 100}, {"99999999999", false, 100}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        shown.clear();
        TVolumeForm form(nullptr, &service);
        form.SetVolume(37);
        bool stayedOpen = false;
        WhenModal<TVolumeForm>([&](TVolumeForm* dialog) {
            EXPECT_EQ(dialog->volumeEdit->text(), "37");
            // The edit holds the form's focus (whether the window itself is active yet is up to the platform).
            EXPECT_EQ(dialog->focusWidget(), dialog->volumeEdit);
            Type(dialog->volumeEdit, c.text);
            delivered::Click(dialog->okButton);
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                delivered::Click(dialog->cancelButton);
        });
        const bool accepted = form.exec() == QDialog::Accepted;
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(stayedOpen, !c.accepted);
        EXPECT_EQ(form.GetVolume(), c.volume);
        EXPECT_EQ(ErrorTexts(), c.accepted ? Shown{} : Shown{WRONG_INTEGER});
    }
}

namespace {

// OK and Cancel, 75 x 25 pixels and 7 apart, side by side in the middle of
// a dialog width wide, from top.
void ExpectOkCancelInTheMiddle(const QPushButton* okButton, const QPushButton* cancelButton, int width, int top)
{
    const QRect ok = okButton->geometry();
    const QRect cancel = cancelButton->geometry();
    EXPECT_EQ(ok.size(), QSize(75, 25));
    EXPECT_EQ(cancel.size(), QSize(75, 25));
    EXPECT_EQ(ok.top(), top);
    EXPECT_EQ(cancel.top(), top);
    EXPECT_EQ(cancel.left() - ok.left(), 82);
    EXPECT_LE(std::abs(ok.left() - (width - 1 - cancel.right())), 1);
}

// The controls keep their places from the top and their heights; the
// dialog is as wide as its caption needs (below), and at least as wide as
// it was laid out (214); the name's box and the list as wide as the dialog
// inside its margins, the buttons side by side in the middle.
void ExpectNewSetLayout(const TNewInstrForm& form)
{
    const int width = form.width();
    EXPECT_GE(width, 214);
    EXPECT_EQ(form.height(), 366);
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.Label1->pos(), QPoint(5, 5));
    EXPECT_EQ(form.Label2->pos(), QPoint(5, 49));
    EXPECT_LE(form.Label1->geometry().right(), width - 5);
    EXPECT_EQ(form.newName->geometry(), QRect(5, 23, width - 10, 21));
    EXPECT_EQ(form.existList->geometry(), QRect(5, 67, width - 10, 254));
    ExpectOkCancelInTheMiddle(form.okButton, form.cancelButton, width, 332);
}

// The style of a window frame, keeping the caption each title bar it draws
// shows.
class TTitleRecorder : public QProxyStyle
{
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option); control == CC_TitleBar && bar)
            captions.push_back(bar->text.toStdString());
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    mutable std::vector<std::string> captions;
};

} // namespace

TEST_F(InstrumentDialogsTest, NewSetDialogListsTheStoredSets)
{
    StoreSet("Organ", set);
    StoreSet("Default", set);
    TNewInstrForm form(nullptr, &service);
    EXPECT_EQ(form.windowTitle(), "New Set of Instruments.");
    ExpectNewSetLayout(form);
    EXPECT_EQ(form.Label1->text(), "Enter the name for  the Set of Instruments:");
    EXPECT_EQ(form.Label2->text(), "Existing Sets of Instruments:");
    EXPECT_EQ(form.newName->text(), "");
    ASSERT_EQ(form.existList->count(), 2);
    EXPECT_EQ(form.existList->item(0)->text(), "Default");
    EXPECT_EQ(form.existList->item(1)->text(), "Organ");
    EXPECT_EQ(form.okButton->text(), "OK");
    EXPECT_EQ(form.cancelButton->text(), "Cancel");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage picture = WriteScreenshot(form, MORVANE_BUILD_DIR "/new_set_dialog.png");
    EXPECT_EQ(picture.size(), form.size());
}

// A title bar drawn by Qt itself (a window inside an MDI area: its icon,
// three buttons and the caption shortened to the room left) shows each set
// dialog's caption whole.
TEST_F(InstrumentDialogsTest, SetDialogsAreWideEnoughForTheirCaptions)
{
    const struct
    {
        const char* caption;
        std::function<QDialog*()> make;
        const char* screenshot;
    } dialogs[] = {
        {"New Set of Instruments.", [&] { return new TNewInstrForm(nullptr, &service); },
         MORVANE_BUILD_DIR "/new_set_dialog_in_frame.png"},
        {"Open the Set of Instruments", [&] { return new TOpenInstrumentForm(nullptr, &bundle); },
         MORVANE_BUILD_DIR "/open_set_dialog_in_frame.png"},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.caption);
        QMdiArea area;
        area.resize(800, 600);
        QMdiSubWindow* frame = area.addSubWindow(dialog.make());
        TTitleRecorder recorder;
        frame->setStyle(&recorder);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        frame->grab();
        ASSERT_FALSE(recorder.captions.empty());
        EXPECT_EQ(recorder.captions.back(), dialog.caption);
        const QImage picture = WriteScreenshot(*frame, dialog.screenshot);
        EXPECT_EQ(picture.size(), frame->size());
        frame->setStyle(nullptr);
    }
}

TEST_F(InstrumentDialogsTest, NewSetDialogChecksTheName)
{
    struct TCase
    {
        std::string typed;
        const char* message; // null: accepted
    };
    const TCase cases[] = {
        {"", NAME_EMPTY},
        {"   ", NAME_EMPTY},
        {"a:b", WRONG_FILE_NAME},
        {"why?", WRONG_FILE_NAME},
        {"a/b", WRONG_FILE_NAME},
        {std::string(216, 'n'), WRONG_FILE_NAME},
        {std::string(215, 'n'), nullptr},
        // The length counts bytes: 108 two-byte letters are 216 bytes.
        {TwoByteLetters(108), WRONG_FILE_NAME},
        {TwoByteLetters(120), WRONG_FILE_NAME},
        {TwoByteLetters(107) + "n", nullptr},
        // Control characters, which no file name of the program may hold.
        {"\tTab", WRONG_FILE_NAME},
        {"two\nlines", WRONG_FILE_NAME},
        {"esc\x1b[0m", WRONG_FILE_NAME},
        {"del\x7f", WRONG_FILE_NAME},
        // C1 controls, and the characters that turn a name's direction.
        {"next\xC2\x85line", WRONG_FILE_NAME},
        {"csi\xC2\x9B[31m", WRONG_FILE_NAME},
        {"set\xE2\x80\xAElmx", WRONG_FILE_NAME},
        {"\xE2\x81\xA6isolated\xE2\x81\xA9", WRONG_FILE_NAME},
        {"mark\xE2\x80\x8F", WRONG_FILE_NAME},
        {"\xC3\x89tude \xE9\x9F\xB3", nullptr},
        // The settings would forget such a name at the next start.
        {"my..set", WRONG_SET_NAME},
        {"..", WRONG_SET_NAME},
        {"a.b", nullptr},
        {" Strings 2 ", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        shown.clear();
        TNewInstrForm form(nullptr, &service);
        bool stayedOpen = false;
        WhenModal<TNewInstrForm>([&](TNewInstrForm* dialog) {
            Type(dialog->newName, c.typed);
            delivered::Click(dialog->okButton);
            stayedOpen = dialog->isVisible();
            if (stayedOpen) {
                EXPECT_EQ(dialog->newName->text().toStdString(), c.typed);
                delivered::Click(dialog->cancelButton);
            }
        });
        const bool accepted = form.exec() == QDialog::Accepted;
        EXPECT_EQ(accepted, c.message == nullptr);
        EXPECT_EQ(stayedOpen, c.message != nullptr);
        EXPECT_EQ(form.name, accepted ? c.typed : "");
        EXPECT_EQ(ErrorTexts(), c.message ? Shown{c.message} : Shown{});
    }
    // The dialog writes nothing.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(InstrumentDialogsTest, ANameOfAStoredSetInAnyCaseAsksBeforeReplacing)
{
    StoreSet("Default", set);
    for (bool replace : {false, true}) {
        TNewInstrForm form(nullptr, &service);
        std::string question;
        std::string caption;
        bool stayedOpen = false;
        WhenModal<TNewInstrForm>([&](TNewInstrForm* dialog) {
            WhenModal<QMessageBox>([&](QMessageBox* box) {
                question = box->text().toStdString();
                caption = box->windowTitle().toStdString();
                delivered::Click(box->button(replace ? QMessageBox::Ok : QMessageBox::Cancel));
            });
            Type(dialog->newName, "default");
            delivered::Click(dialog->okButton);
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                delivered::Click(dialog->cancelButton);
        });
        const bool accepted = form.exec() == QDialog::Accepted;
        EXPECT_EQ(question, SET_EXISTS);
        EXPECT_EQ(caption, "Warning");
        EXPECT_EQ(accepted, replace);
        EXPECT_EQ(stayedOpen, !replace);
        EXPECT_EQ(form.name, replace ? "default" : "");
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(InstrumentDialogsTest, WithoutTheFolderAnyValidNameIsAcceptedWithoutAQuestion)
{
    std::filesystem::remove_all(folder);
    TNewInstrForm form(nullptr, &service);
    EXPECT_EQ(form.existList->count(), 0);
    WhenModal<TNewInstrForm>([&](TNewInstrForm* dialog) {
        Type(dialog->newName, "Default");
        delivered::Click(dialog->okButton);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.name, "Default");
}

TEST_F(InstrumentDialogsTest, OpenDialogNeedsAChoiceAndGivesItsName)
{
    StoreSet("Organ", set);
    StoreSet("Default", set);
    TOpenInstrumentForm form(nullptr, &bundle);
    EXPECT_EQ(form.windowTitle(), "Open the Set of Instruments");
    // As wide as its caption needs and at least as laid out (167), the list
    // as wide as the dialog inside its margins, the buttons in the middle.
    const int width = form.width();
    EXPECT_GE(width, 167);
    EXPECT_EQ(form.height(), 85);
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.Label1->text(), "Select the Set of Instruments:");
    EXPECT_EQ(form.existsList->geometry(), QRect(5, 23, width - 10, 21));
    EXPECT_FALSE(form.existsList->isEditable());
    ASSERT_EQ(form.existsList->count(), 2);
    EXPECT_EQ(form.existsList->currentIndex(), -1);
    ExpectOkCancelInTheMiddle(form.okButton, form.cancelButton, width, 55);

    bool stayedOpen = false;
    WhenModal<TOpenInstrumentForm>([&](TOpenInstrumentForm* dialog) {
        delivered::Click(dialog->okButton);
        stayedOpen = dialog->isVisible();
        dialog->existsList->setCurrentIndex(1);
        delivered::Click(dialog->okButton);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ErrorTexts(), Shown{SELECT_NAME});
    EXPECT_EQ(form.name, "Organ");
}

// A set whose name is as long as a set name may be (215 bytes): the open
// dialog's list of sets opens about as wide as the list itself, under it,
// and shows that name shortened, the whole name at hand as its tooltip.
TEST_F(InstrumentDialogsTest, OpenDialogShowsALongSetNameShortenedInAListOfSensibleWidth)
{
    const std::string longName = "Long " + std::string(200, 'n') + " End of it";
    ASSERT_EQ(longName.size(), 215u);
    StoreSet(longName, set);
    StoreSet("Organ", set);
    TOpenInstrumentForm form(nullptr, &bundle);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.existsList->count(), 2);
    delivered::Click(form.existsList);
    QAbstractItemView* view = form.existsList->view();
    QWidget* popup = view->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));

    EXPECT_GE(popup->width(), form.existsList->width());
    EXPECT_LE(popup->width(), 400);
    EXPECT_EQ(popup->x(), form.existsList->mapToGlobal(QPoint(0, 0)).x());
    const QImage picture = WriteScreenshot(*popup, MORVANE_BUILD_DIR "/open_set_long_name.png");
    EXPECT_FALSE(picture.isNull());
    // Nothing to scroll to: what the list shows of the long name is all of
    // it that shows, shortened (the screenshot shows its middle left out).
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(view->fontMetrics().horizontalAdvance(QString::fromStdString(longName)), popup->width());
    for (int row = 0; row < 2; ++row) {
        const QModelIndex item = view->model()->index(row, 0);
        EXPECT_EQ(item.data(Qt::ToolTipRole).toString(), item.data().toString());
    }
    form.existsList->hidePopup();
}

TEST_F(InstrumentDialogsTest, OpenDialogWithoutStoredSetsCanOnlyBeCancelled)
{
    std::filesystem::remove_all(folder);
    TOpenInstrumentForm form(nullptr, &bundle);
    WhenModal<TOpenInstrumentForm>([&](TOpenInstrumentForm* dialog) {
        delivered::Click(dialog->okButton);
        delivered::Click(dialog->okButton);
        delivered::Click(dialog->cancelButton);
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(ErrorTexts(), (Shown{SELECT_NAME, SELECT_NAME}));
    EXPECT_EQ(form.name, "");
}
