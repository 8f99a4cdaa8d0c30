/*
 * Builds the header cells and the staff head of the period strip. A cell lays out its two child
 * controls once and passes button presses on under its own name. The key box draws its staff head
 * on the notation bitmap it shares with the motive canvases, then copies it into the scratch
 * buffer, binding its painter anew before each measurement or drawing.
 */
#include "views/structureheaders.h"

#include <algorithm>

#include "views/glyphdrawing.h"
#include "views/periodcell.h"

TColoredBoxSet::TColoredBoxSet(QWidget* owner, std::uint8_t mark, std::uint8_t level) : QWidget(owner)
{
    box = new TColoredBox(this, mark, level);
    playPanel = new TPlayPanel(this);
    playPanel->SetListener(this);
    LayOut();
}

int TColoredBoxSet::GetCellHeight()
{
    return TUMotiveSet::GetCellHeight();
}

void TColoredBoxSet::LayOut()
{
    playPanel->setGeometry(0, 0, WIDTH, TPlayPanel::HEIGHT);
    // The box starts below the height of a selection panel as well, although the cell has none, so
    // that strip stays empty.
    box->setGeometry(0, TPlayPanel::HEIGHT + TSelectionPanel::HEIGHT, WIDTH, TMotiveCanvas::GetCanvasHeight() - 27);
}

void TColoredBoxSet::HandleButtonPress(QWidget*)
{
    if (listener != nullptr)
        listener->HandleButtonPress(this);
}

TKeyBox::TKeyBox(QWidget* owner, const TKey& key, const TMeasure& measure)
    : TBaseMotiveCanvas(owner),
      measure(measure),
      key(key)
{
    BindPainter();
}

void TKeyBox::ShowKey(const TKey& shownKey, const TMeasure& shownMeasure)
{
    key = shownKey;
    measure = shownMeasure;
    // When the width no longer fits, nothing is painted here: the resize by the owner has to bring
    // the repaint.
    if (width() == GetBoxWidth())
        Paint();
}

bool TKeyBox::BindPainter()
{
    // The shared notation bitmap may have been made anew or grown since the
    // key box was made, so the painter follows it as it is now.
    TCustomBitmap* notation = TMotiveCanvas::SharedNotation();
    if (notation == nullptr)
        return false;
    painter.Bind(&notation->Canvas(), notation->Width(), notation->Height());
    return true;
}

int TKeyBox::GetStaffHeadWidth()
{
    // Without a notation bitmap the staff head measures 0, which makes the box 2 pixels wide.
    return BindPainter() ? painter.GetStaffHeadWidth(key.GetSign(), measure) : 0;
}

int TKeyBox::GetBoxWidth()
{
    return GetStaffHeadWidth() + 2;
}

void TKeyBox::DrawPicture()
{
    const int w = GetStaffHeadWidth();
    ReserveScratch(w + 2, GetBoxHeight());
    DrawRaisedBox(SharedScratch(), clWhite, w + 2, GetBoxHeight());
    DrawStaffHead();
    FlushBuffer();
}

void TKeyBox::DrawStaffHead()
{
    if (!BindPainter())
        return;
    TCustomBitmap* notation = TMotiveCanvas::SharedNotation();
    painter.DrawStaffHead(key.GetSign(), measure);
    // A staff head wider than the bitmap is cut to it: 120 pixels on a bitmap of 100 copy 100.
    const int w = std::min(painter.GetStaffHeadWidth(key.GetSign(), measure), notation->Width());
    const int h = notation->Height();
    // The target lies one row lower than the source, so the top row of the raised box stays
    // visible.
    ScratchCanvas().CopyRect({0, 1, w, h + 1}, notation->Canvas(), {0, 0, w, h});
}
