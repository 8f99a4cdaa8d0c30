#pragma once

#include <string>

class QDialog;
class QFileDialog;
class QWidget;

// The answers to the question about unsaved changes.
enum class TSaveAnswer { SAVE, DISCARD, CANCEL };

// Runs the modal dialogs and questions of the main window's commands. The
// main window shows every one of them through this object; a test gives the
// window one of its own that answers them as a user would.
class TCommandDialogs
{
public:
    virtual ~TCommandDialogs() = default;
    // Shows the dialog modally; its result code.
    virtual int Run(QDialog* dialog);
    // Shows the file dialog modally; the chosen path, or the empty text when
    // the user cancelled.
    virtual std::string RunFileDialog(QFileDialog* dialog);
    // The application's OK/Cancel question; true for OK.
    virtual bool Ask(const std::string& text, const std::string& caption, QWidget* owner);
    // The question about unsaved changes, a box like Ask's with Save,
    // Discard and Cancel; closing the box answers Cancel.
    virtual TSaveAnswer AskToSave(const std::string& text, const std::string& caption, QWidget* owner);
};
