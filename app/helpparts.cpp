/*
 * Adapts the manual's form to the interface through which the main window handles it, and passes
 * requests for a demonstration straight on to the help code. The wrapper owns its form, so
 * releasing the returned pointer destroys the form too.
 */
#include "helpparts.h"

#include "help/demonstrationpart.h"
#include "help/theoryform.h"

namespace {

class TManualWindow : public TManualWindowPart
{
public:
    TManualWindow(QWidget* owner, TBaseService* service) : form(std::make_unique<TTheoryForm>(owner, service)) {}
    bool IsVisible() override { return form->isVisible(); }
    void Close() override { form->close(); }
    void ShowPage(std::string page, QWidget* asking) override { form->ShowPage(std::move(page), asking); }
    void Reshow() override
    {
        // show() alone leaves an already visible window where it is in the stacking order.
        form->show();
        form->raise();
    }

private:
    std::unique_ptr<TTheoryForm> form;
};

} // namespace

std::unique_ptr<TManualWindowPart> TAppHelpParts::CreateManualWindow(QWidget* owner, TBaseService* service)
{
    return std::make_unique<TManualWindow>(owner, service);
}

std::unique_ptr<TDemonstrationPart> TAppHelpParts::StartDemonstration(TDemonstrationKind kind, TBaseService* service,
                                                                      TForHelpService* helpService)
{
    return StartHelpDemonstration(kind, service, helpService);
}
