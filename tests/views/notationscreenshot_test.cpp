// Pictures of a table of small motives, each with the staff head of its key
// and meter, written into the build folder to be looked at.
#include <gtest/gtest.h>

#include <QPainter>

#include "notation_support.h"
#include "support/glyphsheet.h"
#include "views/motivecanvas.h"
#include "views/resources.h"

namespace {

// One picture: the name becomes part of the file name and of the failure trace.
struct TShot
{
    const char* name;
    TMotive motive;
};

// Takes the chord by value, so a freshly made one can be given its start tick inside an
// initializer list.
TChord ChordAt(TChord chord, int time)
{
    chord.time = time;
    return chord;
}

} // namespace

TEST(NotationScreenshots, ATableOfMotivesWithTheirStaffHeads)
{
    InstallGlyphSheet();
    TShot shots[] = {
        {"two-four", MakeMotive(0, false, 2, 120, 0, {{0, 22, 60}, {60, 24, 60}, {120, 27, 120}})},
        {"three-four-beams",
         MakeMotive(1, false, 3, 120, 0, {{0, 28, 120}, {120, 27, 30}, {150, 26, 30}, {180, 25, 60}, {240, 24, 120}})},
        {"three-eight-upbeat", MakeMotive(-1, false, 3, 60, 60, {{120, 27, 60}, {180, 30, 90}, {270, 29, 30}})},
        {"a-minor-raised-sevenths",
         MakeMotive(0, true, 2, 120, 0, {{0, 25, 60}, {60, 24, 60, true}, {120, 25, 60}, {180, 24, 60, true}})},
        {"c-minor-leading-note", MakeMotive(-3, true, 3, 120, 0, {{0, 27, 120}, {120, 26, 120, true}, {240, 27, 120}})},
        {"rests", MakeMotive(2, false, 2, 120, 0, {{60, 28, 60}, {150, 26, 30}})},
        {"long-rest", MakeMotive(0, false, 3, 120, 0, {{150, 14, 30}, {180, 16, 180}})},
        {"ties", MakeMotive(-2, false, 3, 120, 0, {{0, 29, 150}, {150, 28, 30}, {180, 24, 210}})},
        {"lower-staff",
         MakeMotive(0, false, 2, 120, 0, {{0, 13, 30}, {30, 15, 30}, {60, 17, 60}, {120, 19, 90}, {210, 18, 30}})},
        {"dotted-and-colours",
         MakeMotive(3, false, 2, 120, 60, {{180, 31, 60}, {240, 33, 120, false, true}, {360, 32, 60}})},
        {"seven-sharps", MakeMotive(7, false, 2, 120, 0, {{0, 27, 240}})},
        {"seven-flats-minor", MakeMotive(-7, true, 3, 120, 0, {{0, 26, 120, true}, {120, 25, 240}})},
    };
    // The indices follow the order of the table above, so a new row belongs at its end.
    shots[0].motive.chords = {MakeTonicThreeChord()};
    // With an upbeat of 60 in a measure of 3 x 60 = 180 ticks the notes begin at 120. The tonic
    // enters at 180, on the first full measure.
    shots[2].motive.chords = {MakeDominantThreeChord(), ChordAt(MakeTonicThreeChord(), 180)};
    shots[3].motive.chords = {MakeTonicThreeChord()};
    shots[7].motive.chords = {MakeSubdominantSixthChord()};
    shots[9].motive.chords = {MakeDominantSixthFifthChord(), ChordAt(MakeTonicThreeChord(), 240)};
    // Together with the note outside its chord, this puts an ordinary, a foreign and a highlighted
    // head into one picture.
    shots[9].motive.notes.back().isHighlighted = true;

    // Made once before the first canvas paints and freed after the last one is gone. Three-four,
    // with 360 ticks, is the longest meter in the table.
    TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
    for (TShot& shot : shots) {
        SCOPED_TRACE(shot.name);
        TMotiveCanvas canvas(nullptr, nullptr, &shot.motive);
        canvas.show();
        canvas.Paint();

        TBitmap head(200, TMotiveCanvas::NOTATION_HEIGHT);
        TBasePainter painter(&head.Canvas(), head.Width(), head.Height());
        // The width depends on key and meter, so the bitmap is made 200 wide and cropped to this
        // width when the picture is put together.
        const int headWidth = painter.GetStaffHeadWidth(shot.motive.key.GetSign(), shot.motive.measure);
        painter.DrawStaffHead(shot.motive.key.GetSign(), shot.motive.measure);

        QImage picture(headWidth + canvas.width(), canvas.height(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            // The inner block ends the painter before the picture is read for saving.
            QPainter compose(&picture);
            compose.drawImage(QPoint(0, 1), head.Canvas().Image().copy(0, 0, headWidth, head.Height()));
            compose.drawImage(QPoint(headWidth, 0), canvas.FrontImage());
        }
        WriteScreenshot(picture, std::string("notation-") + shot.name);
        // The only check on the drawing itself; how the notes look is left to the eye.
        EXPECT_EQ(canvas.FrontImage().width(), canvas.GetCanvasWidth());
    }
    TMotiveCanvas::FreeSharedBuffer();
    TResourceFactory::ClearCache();
}
