#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTest>
#include <QToolTip>
#include <vector>

#include "forms/setcombobox.h"
#include "support/deliveredinput.h"
#include "support/screenshot.h"

namespace {

const QString ELLIPSIS = QString(QChar(0x2026));

// The application's style, keeping each text it draws and the room it had.
class TTextRecorder : public QProxyStyle
{
public:
    struct TDrawn
    {
        QString text;
        QRect room;
    };

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        drawn.push_back({text, rect});
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }

    mutable std::vector<TDrawn> drawn;
};

// A set name as long as the settings allow (215 bytes).
const std::string LONG_NAME = "Long " + std::string(200, 'n') + " End of it";
// 71 three-byte letters (213 bytes) between two Latin ones.
std::string LongCjkName()
{
    std::string name = "A";
    for (int i = 0; i < 71; ++i)
        name += "\xE9\x9F\xB3";
    return name + "Z";
}

class SetComboBox : public testing::Test
{
protected:
    void SetUp() override
    {
        delivered::ResetPointer();
        window.resize(400, 60);
        box = new TSetComboBox(&window);
        box->setEditable(false);
        recorder = new TTextRecorder;
        box->setStyle(recorder);
        for (const std::string& name : {std::string("Organ"), LONG_NAME, LongCjkName()})
            box->addItem(QString::fromStdString(name));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        QToolTip::hideText();
        delete box;
        delete recorder;
    }

    // The texts the closed list draws, through a paint of the window.
    std::vector<TTextRecorder::TDrawn> Drawn()
    {
        recorder->drawn.clear();
        window.grab();
        return recorder->drawn;
    }

    // Asks the list for its tooltip as the application does when the pointer
    // rests on it; the tip's text, or nothing when the list shows none.
    QString AskedTooltip()
    {
        const QPoint middle = box->rect().center();
        QHelpEvent event(QEvent::ToolTip, middle, box->mapToGlobal(middle));
        QApplication::sendEvent(box, &event);
        return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    QWidget window;
    TSetComboBox* box = nullptr;
    TTextRecorder* recorder = nullptr;
};

// Expects TEXT to be NAME shortened in the middle to fill ROOM pixels: its
// first and last characters with an ellipsis between, narrow enough for the
// room, and one more character of the name on either side of the ellipsis
// (the next longer text the shortening tries) not narrower than the room.
// The widths are those of the box's own font and its fallbacks.
void ExpectShortenedToFill(const QFont& font, const QString& name, const QString& text, int room)
{
    const QFontMetricsF metrics(font);
    const qsizetype cut = text.indexOf(ELLIPSIS);
    ASSERT_GT(cut, 0) << text.toStdString();
    const qsizetype tail = text.size() - cut - 1;
    ASSERT_GT(tail, 0) << text.toStdString();
    EXPECT_EQ(text.toStdString(), (name.left(cut) + ELLIPSIS + name.right(tail)).toStdString());
    EXPECT_LE(metrics.horizontalAdvance(text), room) << text.toStdString();
    const QString longer = name.left(cut + 1) + ELLIPSIS + name.right(tail + 1);
    EXPECT_GE(metrics.horizontalAdvance(longer), room) << "the room is used: " << text.toStdString();
}

} // namespace

// The closed list draws a name that does not fit it shortened in the middle
// with an ellipsis, inside the room it has, and a name that fits whole; the
// tooltip is always the whole name. The widths are the main window's and
// the open dialog's.
TEST_F(SetComboBox, TheClosedListShortensALongNameWithAnEllipsisAndTellsItWholeAsTooltip)
{
    for (const int width : {126, 157}) {
        box->setGeometry(5, 5, width, 21);
        for (int item = 0; item < box->count(); ++item) {
            const QString name = box->itemText(item);
            SCOPED_TRACE(testing::Message() << width << " " << name.left(8).toStdString());
            box->setCurrentIndex(item);
            const std::vector<TTextRecorder::TDrawn> drawn = Drawn();
            ASSERT_EQ(drawn.size(), 1u);
            const QString& text = drawn[0].text;
            const bool fits = box->fontMetrics().horizontalAdvance(name) <= drawn[0].room.width();
            EXPECT_EQ(fits, name == "Organ");
            if (fits) {
                EXPECT_EQ(text, name);
            } else {
                ExpectShortenedToFill(box->font(), name, text, drawn[0].room.width());
            }
            // Inside the box, left of its arrow.
            EXPECT_TRUE(box->rect().contains(drawn[0].room));
            EXPECT_EQ(AskedTooltip().toStdString(), name.toStdString());
            QToolTip::hideText();
        }
    }
    box->setGeometry(5, 5, 126, 21);
    box->setCurrentIndex(1);
    const QImage picture = WriteScreenshot(*box, MORVANE_BUILD_DIR "/set_list_closed_long_name.png");
    EXPECT_EQ(picture.size(), QSize(126, 21));
}

// Without a chosen set the list draws no name and has no tooltip.
TEST_F(SetComboBox, TheClosedListWithoutAChosenSetHasNoTooltip)
{
    box->setGeometry(5, 5, 126, 21);
    box->setCurrentIndex(-1);
    for (const TTextRecorder::TDrawn& drawn : Drawn())
        EXPECT_TRUE(drawn.text.isEmpty());
    EXPECT_EQ(AskedTooltip().toStdString(), "");
}

// The pointer resting on the closed list brings up the whole name, through
// the application's own tooltip timer.
TEST_F(SetComboBox, ThePointerRestingOnTheClosedListShowsTheWholeName)
{
    box->setGeometry(5, 5, 126, 21);
    box->setCurrentIndex(1);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    delivered::Move(box, QPoint(20, 10));
    delivered::Move(box, QPoint(30, 10));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text().toStdString(), LONG_NAME);
}
