/*
 * Carries out the help commands through the help and self-test parts it was given, and answers
 * questions about controls by looking them up in the canvas registry or the main window's parts.
 * The manual window and the demonstration are made on request and held here.
 */
#include "shell/helpservice.h"

#include "model/messagebundle.h"
#include "shell/canvasregistry.h"

THelpService::THelpService(QWidget* owner, TBaseService* service, TForHelpService* helpService,
                           const TCanvasRegistry* canvases, TMainWindowParts& parts)
    : owner(owner),
      service(service),
      helpService(helpService),
      canvases(canvases),
      parts(parts)
{}

void THelpService::StartDemonstration(TDemonstrationKind kind)
{
    // The old demonstration ends before the new one is made. The assignment below alone would
    // create the new one first and delete the old one after it, so both would run for a while.
    EndDemonstration();
    if (helpParts != nullptr)
        currentDemo = helpParts->StartDemonstration(kind, service, helpService);
}

void THelpService::RunSelfTest(TSelfTestKind kind, TMainWindow* window)
{
    if (selfTestParts != nullptr)
        selfTestParts->RunSelfTest(kind, window);
}

void THelpService::EndSelfTests()
{
    if (selfTestParts != nullptr)
        selfTestParts->EndThreads();
}

void THelpService::ShowManualTopic(const std::string& key, QWidget* asking)
{
    if (!manualForm && helpParts != nullptr)
        manualForm = helpParts->CreateManualWindow(owner, service);
    // The key is looked up in the message bundle, and the text found there names the page.
    if (manualForm)
        manualForm->ShowPage(service->GetMessageBundle()->GetText(key), asking);
}

void THelpService::ReshowManual()
{
    if (manualForm)
        manualForm->Reshow();
}

bool THelpService::IsManualVisible() const
{
    return manualForm && manualForm->IsVisible();
}

void THelpService::CloseManual()
{
    // The visibility test also covers a manual that was never made.
    if (IsManualVisible())
        manualForm->Close();
}

std::vector<TUMotiveSet*> THelpService::GetPeriodCells() const
{
    return canvases->GetPeriodCells();
}

QWidget* THelpService::GetEffectTab(int index) const
{
    return parts.GetEffectTab(index);
}

QWidget* THelpService::GetSequenceUpPlayButton() const
{
    // Button, canvas and handle are all taken from holder 0, so they belong to the same result.
    return canvases->GetResultHolder(0).playButton;
}

TUMotiveCanvas* THelpService::GetSequenceUpResultCanvas() const
{
    return canvases->GetResultHolder(0).canvas;
}

TUMotiveCanvas* THelpService::GetRelSequenceUpResultCanvas() const
{
    return canvases->GetResultHolder(REL_SEQUENCE_UP_HOLDER).canvas;
}

TDragged* THelpService::GetSequenceUpResultHandle() const
{
    return canvases->GetResultHolder(0).handle;
}

TDragged* THelpService::GetRelSequenceUpResultHandle() const
{
    return canvases->GetResultHolder(REL_SEQUENCE_UP_HOLDER).handle;
}
