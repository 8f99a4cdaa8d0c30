#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <filesystem>

#include "platform/program_dir.h"
#include "shell/services.h"
#include "views/buttons.h"
#include "views/resources.h"
#include "support/glyph_sheet.h"

namespace {

constexpr TGlyphRect GLYPH{475, 195, 490, 207};

// Keeps what each press reported and how the button looked at that moment.
class TRecordingButtonListener : public TButtonListener
{
public:
    void HandleButtonPress(QWidget* sender) override
    {
        senders.push_back(sender);
        if (auto* button = dynamic_cast<TRealButton*>(sender))
            downWhenTold.push_back(button->IsDown());
    }

    std::vector<QWidget*> senders;
    std::vector<bool> downWhenTold;
};

void Send(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF position(widget->width() / 2, widget->height() / 2);
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class Buttons : public testing::Test
{
protected:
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
    EXPECT_EQ(button.Canvas().GetPixel(0, 0), clWhite);

    Send(&button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(button.IsDown());
    EXPECT_EQ(button.Canvas().GetPixel(0, 0), clGray);
    EXPECT_TRUE(listener.senders.empty());

    Send(&button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(listener.senders, std::vector<QWidget*>{&button});
    EXPECT_EQ(listener.downWhenTold, std::vector<bool>{false});
    EXPECT_EQ(button.Canvas().GetPixel(0, 0), clWhite);
}

TEST_F(Buttons, AStickyButtonStaysDownAndReportsOnce)
{
    TRealButton button(&owner, GLYPH, 1, true);
    button.setGeometry(0, 0, 27, 24);
    button.show();
    button.listener = &listener;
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
        Send(&button, QEvent::MouseButtonRelease, Qt::LeftButton, other);
    }
    EXPECT_TRUE(listener.senders.empty());

    Send(&button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(button.Canvas().GetPixel(0, 0), clGray);
    Send(&button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(button.IsPressed());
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
    Send(&second, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(first.IsHovered());
    EXPECT_EQ(first.Canvas().GetPixel(0, 0), FACE_COLOR);
    EXPECT_TRUE(second.IsHovered());
    // Leaving for empty space keeps the look.
    Send(&owner, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(second.IsHovered());
}
