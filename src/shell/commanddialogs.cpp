#include "shell/commanddialogs.h"

#include <QFileDialog>

#include "playback/forms/formlook.h"

int TCommandDialogs::Run(QDialog* dialog)
{
    return dialog->exec();
}

std::string TCommandDialogs::RunFileDialog(QFileDialog* dialog)
{
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().first().toStdString();
}

bool TCommandDialogs::Ask(const std::string& text, const std::string& caption, QWidget* owner)
{
    return AskOkCancel(text, caption, owner);
}
