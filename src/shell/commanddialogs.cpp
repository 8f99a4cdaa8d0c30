/*
 * Runs dialogs modally and turns their outcome into plain values: a result code, a path, a yes or
 * no, or a save answer. Each exec holds the caller until the dialog closes, while Qt goes on
 * handling other events.
 */
#include "shell/commanddialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "forms/formlook.h"

int TCommandDialogs::Run(QDialog* dialog)
{
    return dialog->exec();
}

std::string TCommandDialogs::RunFileDialog(QFileDialog* dialog)
{
    // Cancelling and accepting without a selection both give an empty string; of several files
    // only the first counts.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().first().toStdString();
}

bool TCommandDialogs::Ask(const std::string& text, const std::string& caption, QWidget* owner)
{
    return AskOkCancel(text, caption, owner);
}

TSaveAnswer TCommandDialogs::AskToSave(const std::string& text, const std::string& caption, QWidget* owner)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The same words whatever the desktop's style, each answer with its key.
    box.button(QMessageBox::Save)->setText("&Save");
    box.button(QMessageBox::Discard)->setText("&Discard");
    box.button(QMessageBox::Cancel)->setText("&Cancel");
    box.setDefaultButton(QMessageBox::Save);
    // Escape answers Cancel, while Enter takes the default, Save.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return TSaveAnswer::SAVE;
    case QMessageBox::Discard:
        return TSaveAnswer::DISCARD;
    // Whatever is neither Save nor Discard counts as Cancel.
    default:
        return TSaveAnswer::CANCEL;
    }
}
