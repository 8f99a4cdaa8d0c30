/*
 * Turns a pair of list rows, a category and an entry, into a number and back: the number is the
 * category's base number plus the entry's row. Rows of both lists are used directly as indexes
 * into the catalogue, so the lists have to keep its order and the catalogue has to outlive the
 * dialog. A category click refills the entry list, and the selection changes made here end by
 * bringing the OK button up to date. Mouse down, move and up on the entry list drive the audition
 * through mouseHeld and auditionNumber.
 */
#include "forms/pitchform.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <cstdint>
#include <limits>

#include "forms/formlook.h"
#include "forms/listbox.h"
#include "playback/catalogue.h"
#include "services/services.h"

namespace {

constexpr char HELP_TOPIC[] = "select_instr";

} // namespace

TPitchList::TPitchList(QWidget* owner, const TInstrumentSet* catalogue, TBaseActionInterface* actions,
                       bool reshowManual)
    : QDialog(owner),
      Label1(new QLabel("Category:", this)),
      Label2(new QLabel("Instruments:", this)),
      categoryList(new TListBox(this)),
      instrumentList(new TListBox(this)),
      okButton(new QPushButton("OK", this)),
      cancelButton(new QPushButton("Cancel", this)),
      helpBtn(new QPushButton("Help", this)),
      catalogue(catalogue),
      actions(actions),
      reshowManual(reshowManual)
{
    SetUpFixedDialog(this, owner, 413, 379, "Instruments");
    PlaceLabel(Label1, 4, 5, 172);
    PlaceLabel(Label2, 184, 5, 223);
    categoryList->setGeometry(5, 25, 172, 309);
    instrumentList->setGeometry(185, 25, 223, 309);
    okButton->setGeometry(128, 345, 75, 25);
    okButton->setDefault(true);
    cancelButton->setGeometry(210, 345, 75, 25);
    cancelButton->setAutoDefault(false);
    helpBtn->setGeometry(333, 345, 75, 25);
    helpBtn->setAutoDefault(false);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpBtn, &QPushButton::clicked, this, [this] { helpBtnClick(); });
    categoryList->onClick = [this] { categoryListClick(); };
    instrumentList->onClick = [this] { instrumentListClick(); };
    instrumentList->onMouseDown = [this](Qt::MouseButtons buttons) { instrumentListMouseDown(buttons); };
    instrumentList->onMouseMove = [this] { instrumentListMouseMove(); };
    instrumentList->onMouseUp = [this] { instrumentListMouseUp(); };

    for (const TPitchCategory& category : catalogue->categories)
        categoryList->addItem(QString::fromStdString(category.name));
    // With an empty catalogue both lists stay empty and OK ends up disabled.
    if (!catalogue->categories.empty()) {
        categoryList->SelectRow(0);
        FillInstrumentList(0);
        if (instrumentList->count() > 0)
            instrumentList->SelectRow(0);
    }
    UpdateOkButton();
}

void TPitchList::SelectNumber(int number)
{
    const TPitchCategory* category = FindCategoryOfNumber(*catalogue, number);
    if (category == nullptr) {
        ClearSelection();
        return;
    }
    // FindCategoryOfNumber gives a pointer into the categories vector, so its distance from the
    // first element is the category's row.
    const int position = static_cast<int>(category - catalogue->categories.data());
    if (position >= categoryList->count()) {
        ClearSelection();
        return;
    }
    categoryList->SelectRow(position);
    FillInstrumentList(position);
    // With a base number of 35, number 38 gives row 3. The entry list has to be filled first,
    // since its count is what the row is checked against.
    const int entry = number - *category->baseNumber;
    if (entry >= instrumentList->count()) {
        ClearSelection();
        return;
    }
    instrumentList->SelectRow(entry);
    UpdateOkButton();
}

void TPitchList::SetListener(TPitchSelectionListener* newListener)
{
    listener = newListener;
}

int TPitchList::GetSelectedNumber() const
{
    const int categoryRow = categoryList->SelectedRow();
    const int entryRow = instrumentList->SelectedRow();
    if (categoryRow < 0 || entryRow < 0 || categoryRow >= static_cast<int>(catalogue->categories.size()))
        return -1;
    const TPitchCategory& category = catalogue->categories[categoryRow];
    if (entryRow >= static_cast<int>(category.entries.size()) || !category.baseNumber)
        return -1;
    // Added in 64 bits: a base number at the int maximum plus row 1 would overflow an int, and is
    // reported as -1 instead.
    const std::int64_t number = static_cast<std::int64_t>(*category.baseNumber) + entryRow;
    return number > std::numeric_limits<int>::max() ? -1 : static_cast<int>(number);
}

void TPitchList::UpdateOkButton()
{
    okButton->setEnabled(categoryList->SelectedRow() >= 0 && instrumentList->SelectedRow() >= 0);
}

void TPitchList::FillInstrumentList(int categoryPosition)
{
    if (categoryPosition < 0 || categoryPosition >= static_cast<int>(catalogue->categories.size()))
        return;
    instrumentList->clear();
    for (const TPitch& entry : catalogue->categories[categoryPosition].entries)
        instrumentList->addItem(QString::fromStdString(entry.name));
}

void TPitchList::ClearSelection()
{
    categoryList->SelectRow(-1);
    instrumentList->SelectRow(-1);
    instrumentList->clear();
    UpdateOkButton();
}

void TPitchList::StartSelectedPitch()
{
    if (categoryList->SelectedRow() >= 0 && instrumentList->SelectedRow() >= 0 && listener != nullptr)
        listener->StartPitch(GetSelectedNumber());
}

void TPitchList::StopPitch()
{
    if (listener != nullptr)
        listener->StopPitch();
}

void TPitchList::done(int result)
{
    // QDialog's accept and reject both come through done, so one test covers OK, Cancel and
    // Escape.
    if (mouseHeld)
        instrumentListMouseUp();
    QDialog::done(result);
}

void TPitchList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimised window is
    // restored; they do not bring the manual up again.
    if (!event->spontaneous())
        FormShow();
}

void TPitchList::categoryListClick()
{
    const int position = categoryList->SelectedRow();
    if (position < 0) {
        instrumentList->clear();
    } else {
        FillInstrumentList(position);
        if (instrumentList->count() > 0)
            instrumentList->SelectRow(0);
    }
    UpdateOkButton();
}

void TPitchList::instrumentListClick()
{
    UpdateOkButton();
}

void TPitchList::instrumentListMouseDown(Qt::MouseButtons buttons)
{
    if ((buttons & (Qt::RightButton | Qt::MiddleButton)) != 0)
        return;
    // Set even when the press hits no numbered entry, so that dragging on to one starts its sound.
    mouseHeld = true;
    const int number = GetSelectedNumber();
    if (number != -1) {
        auditionNumber = number;
        StartSelectedPitch();
    }
}

void TPitchList::instrumentListMouseMove()
{
    if (!mouseHeld)
        return;
    const int number = GetSelectedNumber();
    // Moves within one entry do not restart its sound, and a move that finds no number leaves the
    // last one sounding. On a new entry the old sound is stopped before the next starts.
    if (number != -1 && number != auditionNumber) {
        auditionNumber = number;
        StopPitch();
        StartSelectedPitch();
    }
}

void TPitchList::instrumentListMouseUp()
{
    // StopPitch goes out even if the press started nothing, so a listener has to accept a stop
    // with no sound running.
    mouseHeld = false;
    auditionNumber = -1;
    StopPitch();
}

void TPitchList::helpBtnClick()
{
    actions->ShowManualTopic(HELP_TOPIC);
}

void TPitchList::FormShow()
{
    if (reshowManual)
        actions->ReshowManual();
}
