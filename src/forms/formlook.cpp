/*
 * Gives the forms one shared look and the small measurements it rests on. SetUpFixedDialog dresses
 * a whole dialog and calls SetFaceColor for its background; the other functions measure captions,
 * place single controls or ask a question. No state is kept here, so each result depends on the
 * arguments, the current style and the fonts.
 */
#include "forms/formlook.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include "platform/gui/canvas.h"
#include "platform/gui/windows.h"
#include "views/buttons.h"

int CaptionWidth(const std::string& caption)
{
    constexpr int BUTTONS_EACH_SIDE = 3;
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int barHeight = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // With a title bar 20 pixels high, the caption gets 2 * 3 * 20 = 120 pixels on top of its own
    // text width.
    return metrics.horizontalAdvance(QString::fromStdString(caption)) + 2 * BUTTONS_EACH_SIDE * barHeight;
}

int FixedDialogWidth(int laidOut, const std::string& caption)
{
    return std::max(laidOut, CaptionWidth(caption));
}

void CentreOkCancel(QPushButton* ok, QPushButton* cancel, int dialogWidth, int top)
{
    constexpr int BUTTON_WIDTH = 75;
    constexpr int BUTTON_HEIGHT = 25;
    constexpr int BUTTON_GAP = 7;
    // The pair is 2 * 75 + 7 = 157 pixels wide. The + 1 rounds an odd remainder up: a 578 wide
    // dialog leaves 421, so OK starts at 422 / 2 = 211 and Cancel at 293.
    const int left = (dialogWidth - (2 * BUTTON_WIDTH + BUTTON_GAP) + 1) / 2;
    ok->setGeometry(left, top, BUTTON_WIDTH, BUTTON_HEIGHT);
    cancel->setGeometry(left + BUTTON_WIDTH + BUTTON_GAP, top, BUTTON_WIDTH, BUTTON_HEIGHT);
}

void SetUpFixedDialog(QDialog* dialog, QWidget* owner, int clientWidth, int clientHeight, const std::string& caption)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setWindowTitle(QString::fromStdString(caption));
    dialog->setFont(MakeFixedFont(8, false));
    dialog->setFixedSize(clientWidth, clientHeight);
    SetFaceColor(dialog);
    CentreInsideScreen(dialog, owner);
    ScrollInsideScreen(dialog);
}

void PlaceLabel(QLabel* label, int left, int top, int room)
{
    // The program's face is wider than the one the forms were laid out for.
    constexpr int SMALLEST_PIXEL_SIZE = 8;
    QFont font = label->font();
    // Shrinks one pixel at a time and stops at 8, so a very long text can still exceed the room. A
    // font sized in points reports a pixel size of -1 and is left unchanged.
    while (QFontMetrics(font).horizontalAdvance(label->text()) > room && font.pixelSize() > SMALLEST_PIXEL_SIZE)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    label->move(left, top);
    label->adjustSize();
}

void SetFaceColor(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(ToRgb(FACE_COLOR)));
    widget->setPalette(palette);
    // A child widget does not fill its own background by default, so the palette colour alone
    // would not show.
    widget->setAutoFillBackground(true);
}

bool AskOkCancel(const std::string& text, const std::string& caption, QWidget* owner)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setDefaultButton(QMessageBox::Ok);
    // Closing the box or pressing Escape counts as Cancel and gives false.
    return box.exec() == QMessageBox::Ok;
}
