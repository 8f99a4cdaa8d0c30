/*
 * Lets the user pick a motive type and a duration, and turns the pair into an upbeat length in
 * ticks. The list row is used directly as the type constant, and combo item i stands for (i + 1) *
 * 30 ticks. FillMotiveTypes has to run once after construction to fill both controls and connect
 * the list; from then on a change of row refreshes the label and picture.
 */
#include "views/zataktpanel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <algorithm>

#include "model/messagebundle.h"
#include "platform/random.h"
#include "services/services.h"
#include "views/hintpanel.h"

namespace {

constexpr int DURATION_STEP = 30;
constexpr int MAX_DURATIONS = 8;

constexpr int SMALLEST_PIXEL_SIZE = 8;

// Shows the text, in a smaller face when the program's face is too wide for
// the label.
void SetFittingText(QLabel* label, const std::string& text)
{
    label->setText(QString::fromStdString(text));
    // Starts from the parent's font on each call, so a shorter text regains the full size after a
    // longer one was shrunk. A font sized in points reports a pixel size of -1 and is left alone.
    QFont font = label->parentWidget()->font();
    if (font.pixelSize() > 0)
        while (QFontMetrics(font).horizontalAdvance(label->text()) > label->width()
               && font.pixelSize() > SMALLEST_PIXEL_SIZE)
            font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
}

THintPanel* MakePicture(QWidget* owner, const TGlyphRect& glyph)
{
    return new THintPanel(owner, glyph.left, glyph.top, glyph.right, glyph.bottom);
}

} // namespace

TZataktPanel::TZataktPanel(QWidget* owner, TMeasure measure, TBaseService* service)
    : QWidget(owner),
      picture(MakePicture(this, GLYPH_AMPHIBRACH_SCHEME)),
      typeList(new QListWidget(this)),
      durationCombo(new QComboBox(this)),
      durationLabel(new QLabel(this)),
      measure(measure),
      service(service)
{
    resize(GetPanelWidth(), GetPanelHeight());
    typeList->setGeometry(0, 0, 75, 48);
    typeList->setSelectionMode(QAbstractItemView::SingleSelection);
    typeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    typeList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picture->setGeometry(80, 17, picture->GetGlyphWidth(), picture->GetGlyphHeight());
    durationLabel->setGeometry(0, 52, 167, 22);
    durationLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    durationCombo->setEditable(false);
    durationCombo->setGeometry(0, 70, 167, 21);
}

void TZataktPanel::FillMotiveTypes()
{
    // Durations come first so that SetUpbeat finds item 1 to select. The signal is connected last,
    // so filling and presetting do not trigger it; SetUpbeat refreshes the view itself.
    FillDurations();
    for (const std::string& name : service->GetMessageBundle()->GetList("motive type group"))
        typeList->addItem(QString::fromStdString(name));
    SetUpbeat(AMPHIBRACH, 1);
    connect(typeList, &QListWidget::currentRowChanged, this, [this] {
        UpdateLabel();
        UpdatePicture();
    });
}

void TZataktPanel::FillDurations()
{
    durationCombo->clear();
    const std::vector<std::string> names = service->GetMessageBundle()->GetList("duration group");
    // One less than the steps in the measure, so no item reaches its full length: 240 ticks give 8
    // - 1 = 7 items, 30 to 210. A length of 360 gives 11, cut to 8, and one under 60 gives none.
    const int count =
        std::clamp(measure.GetLength() / DURATION_STEP - 1, 0, std::min(MAX_DURATIONS, static_cast<int>(names.size())));
    for (int i = 0; i < count; ++i)
        durationCombo->addItem(QString::fromStdString(names[i]));
    durationCombo->setCurrentIndex(count > 0 ? 0 : -1);
}

void TZataktPanel::SetMeasure(TMeasure newMeasure)
{
    const int previous = durationCombo->currentIndex();
    measure = newMeasure;
    FillDurations();
    // Going from 240 to 120 ticks leaves 3 items: index 2 is kept, while index 5 falls back to the
    // first item chosen by FillDurations.
    if (previous >= 0 && previous < durationCombo->count())
        durationCombo->setCurrentIndex(previous);
}

void TZataktPanel::SetUpbeat(int type, int durationItem)
{
    typeList->setCurrentRow(type);
    durationCombo->setCurrentIndex(durationItem >= 0 && durationItem < durationCombo->count() ? durationItem : -1);
    // Called explicitly because setCurrentRow emits no signal when the row stays the same.
    UpdateLabel();
    UpdatePicture();
}

void TZataktPanel::SetRandomUpbeat()
{
    const int r = Random();
    // A choree has no duration to draw. For the other types, the count check avoids a remainder by
    // zero when the combo is empty.
    if (r % 3 == CHOREE)
        SetUpbeat(CHOREE, 0);
    else
        SetUpbeat(r % 3, durationCombo->count() > 0 ? Random() % durationCombo->count() : 0);
}

void TZataktPanel::UpdateLabel()
{
    const TMessageBundle* bundle = service->GetMessageBundle();
    switch (typeList->currentRow()) {
    case IAMB:
        SetFittingText(durationLabel, bundle->GetText("duration after measure bar"));
        durationLabel->show();
        durationCombo->show();
        break;
    case CHOREE:
        durationLabel->hide();
        durationCombo->hide();
        break;
    case AMPHIBRACH:
        SetFittingText(durationLabel, bundle->GetText("duration before measure bar"));
        durationLabel->show();
        durationCombo->show();
        break;
    default:
        break;
    }
}

void TZataktPanel::UpdatePicture()
{
    // Indexed by list row, so the order has to match the values of the type constants.
    static constexpr TGlyphRect PICTURES[] = {GLYPH_IAMB_SCHEME, GLYPH_CHOREE_SCHEME, GLYPH_AMPHIBRACH_SCHEME};
    const int type = typeList->currentRow();
    if (type < IAMB || type > AMPHIBRACH)
        return;
    const TGlyphRect& glyph = PICTURES[type];
    picture->SetGlyph(glyph.left, glyph.top, glyph.right, glyph.bottom);
    picture->resize(picture->GetGlyphWidth(), picture->GetGlyphHeight());
}

DURATION TZataktPanel::GetUpbeatDuration() const
{
    // No selection counts as the first item. In a measure of 240, item 1 is 60 ticks: an
    // amphibrach returns 60, while an iamb, whose duration is counted after the bar, returns 240 -
    // 60 = 180.
    const int item = std::max(durationCombo->currentIndex(), 0);
    const int length = (item + 1) * DURATION_STEP;
    switch (typeList->currentRow()) {
    case IAMB:
        return static_cast<DURATION>(measure.GetLength() - length);
    case AMPHIBRACH:
        return static_cast<DURATION>(length);
    default:
        return 0;
    }
}
