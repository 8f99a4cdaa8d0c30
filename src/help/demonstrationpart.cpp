/*
 * Picks the scripted demonstration for a kind, starts it and owns it for as long as it may run.
 * The demonstration holds a pointer to the controls member of the same object, which sets the
 * order of both construction and destruction.
 */
#include "help/demonstrationpart.h"

#include "help/demonstrations.h"

namespace {

std::unique_ptr<TDynamicHelpThread> MakeDemonstration(TDemonstrationKind kind, TBaseService* service,
                                                      TForHelpService* helpService, TDemoControls* controls)
{
    switch (kind) {
    case TDemonstrationKind::SELECT_NOTES:
        return std::make_unique<TDHSelectNotes>(service, helpService, controls);
    case TDemonstrationKind::SELECT_CHORD:
        return std::make_unique<TDHSelectChord>(service, helpService, controls);
    case TDemonstrationKind::SIMPLE_EFFECT:
        return std::make_unique<TDHSimpleEffect>(service, helpService, controls);
    case TDemonstrationKind::REL_EFFECT:
        return std::make_unique<TDHRelEffect>(service, helpService, controls);
    }
    // A value outside the enumerators gives no demonstration: the constructor then starts nothing
    // and HasEnded is true from the outset.
    return nullptr;
}

} // namespace

// controls is declared before demo, so it is built by the time its address is passed on.
THelpDemonstration::THelpDemonstration(TDemonstrationKind kind, TBaseService* service, TForHelpService* helpService)
    : controls(helpService),
      demo(MakeDemonstration(kind, service, helpService, &controls))
{
    if (demo)
        demo->Start();
}

// The demonstration goes first: it is stopped and joined while the controls
// it reaches still stand.
THelpDemonstration::~THelpDemonstration()
{
    demo.reset();
}

bool THelpDemonstration::HasEnded() const
{
    return demo == nullptr || demo->HasEnded();
}

std::unique_ptr<TDemonstrationPart> StartHelpDemonstration(TDemonstrationKind kind, TBaseService* service,
                                                           TForHelpService* helpService)
{
    if (service == nullptr || helpService == nullptr)
        return nullptr;
    return std::make_unique<THelpDemonstration>(kind, service, helpService);
}
