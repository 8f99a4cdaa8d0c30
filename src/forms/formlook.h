#pragma once

#include <string>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// The width a window needs to show the caption whole in its title bar: the
// caption in the title bar's font, and on either side room for three of the
// window manager's buttons, each as wide as a title bar is high.
int CaptionWidth(const std::string& caption);
// The client width of a fixed dialog laid out laidOut pixels wide: wider when
// its caption needs it.
int FixedDialogWidth(int laidOut, const std::string& caption);
// Places OK and Cancel, 75 x 25 pixels and 7 apart, side by side in the
// middle of a dialog dialogWidth wide, from top.
void CentreOkCancel(QPushButton* ok, QPushButton* cancel, int dialogWidth, int top);

// The look every form of the instrument sets shares: the program's fixed
// font, a fixed client area, a single border and a place centred on the owner
// (on the screen without one), inside the screen's available area; on a
// screen too small for it, the dialog fits the area and its controls scroll
// (ScrollInsideScreen).
void SetUpFixedDialog(QDialog* dialog, QWidget* owner, int clientWidth, int clientHeight, const std::string& caption);
// Places the label at (left, top) in its own size; a text wider than the
// room it has gets a smaller face.
void PlaceLabel(QLabel* label, int left, int top, int room);
// Paints the widget's background in the face colour of the program's
// controls.
void SetFaceColor(QWidget* widget);
// The application's own question box with OK and Cancel; true for OK.
bool AskOkCancel(const std::string& text, const std::string& caption, QWidget* owner);
