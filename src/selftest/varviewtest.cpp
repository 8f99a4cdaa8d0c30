/*
 * Writes random scripts of pointer gestures for the variant view and replays a list of such steps.
 * The writer tracks whether the pointer is down, so that moves and releases follow a press, and
 * takes its words from the message bundle; the replay recognises a step by comparing with the same
 * bundle texts. The replay runs on a worker thread and reaches the windows through Synchronize,
 * whose methods take no arguments, so a step's data travels in members such as current, itemPoint
 * and playButtonStep, set before each call. Execute disables the host windows and opens the
 * overlay first, and undoes both at the end.
 */
#include "selftest/varviewtest.h"

#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "chooser/variantview.h"
#include "help/democontrols.h"
#include "model/messagebundle.h"
#include "platform/gui/pointer.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "platform/random.h"
#include "platform/textfile.h"
#include "services/services.h"
#include "views/buttons.h"

namespace {

// The bundle keys of the step kinds, by kind; kind 8 switches the mode or,
// without mode changes, presses the play button.
constexpr std::array<const char*, 8> STEP_KEYS = {"PRESS",
                                                  "PRESS_TO_PREVIOUS_MOTIVE",
                                                  "PRESS_TO_START",
                                                  "PRESS_TO_TAKT_START",
                                                  "PRESS_TO_PREVIOUS_NOTE",
                                                  "PRESS_TO_NEXT_NOTE",
                                                  "PRESS_TO_NEXT_MOTIVE",
                                                  "PRESS_PLAY"};
// One past the last index of STEP_KEYS, so this kind must be handled before that table is read.
constexpr int MODE_STEP = 8;
// The overlay page shown while a replay runs.
constexpr char REPLAY_PAGE[] = "helpSelectNotes1.html";
// How long a menu item and a button are held down.
constexpr int ITEM_PRESS_MS = 400;
constexpr int BUTTON_PRESS_MS = 30;
// Where a button is pressed, from its top-left corner.
constexpr int BUTTON_PRESS_OFFSET = 3;
// Both tables must begin with kind 0: the script writer gives a point to the step at table place
// 0.
const std::vector<int> FROM_NOTE_KINDS = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// Leaves out kinds 3, 4 and 5, the steps to the measure start and to the previous and next note.
const std::vector<int> FROM_CHORD_KINDS = {0, 1, 2, 6, 7, 8};

} // namespace

TTestVariantViewThread::TTestVariantViewThread(TBaseService* baseService, TForHelpService* helpService,
                                               TDemoControls* controls)
    : TDynamicHelpThread(baseService, helpService, controls),
      viewControls(controls)
{}

TTestVariantViewThread::~TTestVariantViewThread()
{
    // Comes before the flag is read, since a replay still under way could change it.
    Stop();
    // A replay ended early leaves the windows disabled.
    if (hostDisabled)
        EnableHost();
}

std::string TTestVariantViewThread::GetScriptPath()
{
    return GetProgramDir() + "Logs/varian_view_test.txt";
}

// Builds the whole script in memory and saves it in one go. The parameter fromNote is also the
// running state: each mode change flips it, so the next steps are drawn from the table of the mode
// then in force.
void TTestVariantViewThread::WriteRandomScript(bool fromNote, bool changeMode)
{
    // Reseeds the calling thread's generator. The seed has a resolution of one second, so two
    // scripts begun within the same second start from the same draws.
    SeedRandom(static_cast<unsigned>(std::time(nullptr)));
    // The result is not looked at here; a failed save below is what throws.
    std::error_code ignored;
    std::filesystem::create_directories(GetProgramDir() + "Logs", ignored);
    std::ostringstream out;
    out << bundle->GetText("OPEN_BRACKET") << bundle->GetText("TEST") << bundle->GetText("CLOSE_BRACKET") << "\n";
    // 20 to 119 rounds, not lines: one round with the pointer down may write many MOVE steps, or
    // none when the random target is the current point.
    const int count = Random() % 100 + 20;
    bool pressed = false;
    // This local point hides the member of the same name, which holds the step being replayed.
    TPoint current;
    for (int step = 0; step < count; ++step) {
        if (!pressed) {
            const std::vector<int>& table = fromNote ? FROM_NOTE_KINDS : FROM_CHORD_KINDS;
            const int pick = Random() % static_cast<int>(table.size());
            // pick is a place in the table and kind the value there: in the chord table, pick 3
            // gives kind 6, PRESS_TO_NEXT_MOTIVE.
            const int kind = table[pick];
            std::string type;
            if (kind == MODE_STEP) {
                if (changeMode) {
                    type = bundle->GetText("PRESS_CHANGE_MODE");
                    // Takes effect from the next round, when the table is chosen again.
                    fromNote = !fromNote;
                } else {
                    type = bundle->GetText("PRESS_PLAY_BUTTON");
                }
            } else {
                type = bundle->GetText(STEP_KEYS[kind]);
                // Only a plain press leaves the pointer down. The other kinds are replayed as a
                // complete click, so the script stays in the released state after them.
                pressed = kind == 0;
            }
            // Place 0 is kind 0 in both tables, so this is the plain press. Its point is also
            // where the following moves begin.
            if (pick == 0) {
                current = RandomViewPoint();
                WriteStep(out, type, &current);
            } else {
                WriteStep(out, type, nullptr);
            }
            continue;
        }
        // With the pointer down, 1 trembles around the current point, 2 releases, and 0 runs to a
        // new point.
        const int gesture = Random() % 3;
        if (gesture == 1) {
            // 1 to 200 moves, each starting from the one before. Nothing holds them inside the
            // view, so a long series may leave it.
            const int moves = Random() % 200 + 1;
            for (int i = 0; i < moves; ++i) {
                current = JitterPoint(current);
                WriteMoveStep(out, current);
            }
        } else if (gesture == 2) {
            WriteStep(out, bundle->GetText("UP"), nullptr);
            pressed = false;
        } else {
            // A straight run to a random point, as the demonstrations move
            // the pointer, one MOVE per step.
            const TPoint target = RandomViewPoint();
            // Widened before the subtraction, so that the difference cannot overflow an int.
            const long long dx = static_cast<long long>(target.x) - current.x;
            const long long dy = static_cast<long long>(target.y) - current.y;
            long long nx = std::llabs(dx);
            long long ny = std::llabs(dy);
            // The quotient is 1, -1 or, on an axis without distance, 0, so each step covers one
            // pixel per axis.
            const double sx = nx > 0 ? static_cast<double>(dx) / static_cast<double>(nx) : 0.0;
            const double sy = ny > 0 ? static_cast<double>(dy) / static_cast<double>(ny) : 0.0;
            double fx = current.x;
            double fy = current.y;
            // nx and ny count the pixels still to go. The path is diagonal until the shorter axis
            // is used up, then straight: from (10, 10) to (13, 8) it writes (11, 9), (12, 8) and
            // (13, 8).
            while (nx > 0 || ny > 0) {
                if (nx > 0) {
                    fx += sx;
                    current.x = static_cast<int>(std::trunc(fx));
                    --nx;
                }
                if (ny > 0) {
                    fy += sy;
                    current.y = static_cast<int>(std::trunc(fy));
                    --ny;
                }
                WriteMoveStep(out, current);
            }
        }
    }
    // The rounds may run out while the pointer is down; this release keeps presses and releases
    // paired.
    if (pressed)
        WriteStep(out, bundle->GetText("UP"), nullptr);
    out << bundle->GetText("OPEN_BRACKET_WITH_END") << bundle->GetText("TEST") << bundle->GetText("CLOSE_BRACKET");
    if (!SaveFileAtomically(GetScriptPath(), out.str()))
        throw std::runtime_error("Unable to write the test script\n" + GetScriptPath());
}

TPoint TTestVariantViewThread::RandomViewPoint()
{
    QWidget* view = viewControls != nullptr ? viewControls->GetVariantViewControl() : nullptr;
    // A missing view or one without size gives the default point, which also keeps zero from being
    // a divisor below.
    if (view == nullptr || view->width() <= 0 || view->height() <= 0)
        return {};
    const int x = Random() % view->width();
    const int y = Random() % view->height();
    return {x, y};
}

// Both coordinates change by one in either direction, so the point always moves diagonally. The
// result may be negative or beyond the view.
TPoint TTestVariantViewThread::JitterPoint(TPoint point)
{
    point.x += Random() % 2 == 0 ? 1 : -1;
    point.y += Random() % 2 == 0 ? 1 : -1;
    return point;
}

void TTestVariantViewThread::WriteMoveStep(std::ostream& out, TPoint point)
{
    WriteStep(out, bundle->GetText("MOVE"), &point);
}

// Writes one step on its own line. The bundle text in opener has to supply everything between an
// attribute's name and its value, as only the closing quote is written here. A null point leaves X
// and Y out.
void TTestVariantViewThread::WriteStep(std::ostream& out, const std::string& type, const TPoint* point)
{
    const std::string opener = bundle->GetText("TO_ATTRIBUTE");
    out << "    " << bundle->GetText("OPEN_BRACKET") << bundle->GetText("DO") << " " << bundle->GetText("TYPE")
        << opener << type << "\"";
    if (point != nullptr)
        out << " " << bundle->GetText("X") << opener << point->x << "\""
            << " " << bundle->GetText("Y") << opener << point->y << "\"";
    out << bundle->GetText("CLOSE_BRACKET_WITH_END") << "\n";
}

// ---- Replay ----

void TTestVariantViewThread::SyncStep(TStep step)
{
    // Synchronize takes methods of the base class, so a method of this class needs the cast. It is
    // valid because the object called is of this class. Inherited methods already have the base
    // type and are passed directly.
    Synchronize(static_cast<void (TDynamicHelpThread::*)()>(step));
}

void TTestVariantViewThread::Execute()
{
    // The windows' input guard goes first, so that the overlay's key hook,
    // installed after it, hears every key before the guard eats it.
    SyncStep(&TTestVariantViewThread::DisableHost);
    Synchronize(&TTestVariantViewThread::OpenOverlay);
    name = REPLAY_PAGE;
    Synchronize(&TTestVariantViewThread::ShowOverlayPage);
    // A step that throws is reported and the replay goes on with the next one; only canceling ends
    // the loop early.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        try {
            RunStep(steps[i]);
        } catch (...) {
            // Handed to ShowStepError through the member, so it must be set before that call.
            currentIndex = i;
            // A failure of the message itself is swallowed, so that it cannot skip the closing
            // steps below.
            try {
                SyncStep(&TTestVariantViewThread::ShowStepError);
            } catch (...) {
            }
        }
        // Stays set when the thread is asked to stop and nothing is read.
        canceled = true;
        Synchronize(&TTestVariantViewThread::ReadCanceledFlag);
        if (canceled)
            break;
    }
    // Undone in the reverse order of the start: the overlay goes before the windows take input
    // again.
    Synchronize(&TTestVariantViewThread::CloseOverlay);
    SyncStep(&TTestVariantViewThread::EnableHost);
}

void TTestVariantViewThread::RunStep(const TDo& step)
{
    // Maps bundle keys to handlers. The steps hold the bundle's texts and not its keys, so each
    // key is translated before it is compared. A type that matches none is passed over without an
    // error.
    static const std::array<std::pair<const char*, TStep>, 11> HANDLERS = {{
        {"PRESS", &TTestVariantViewThread::StepPress},
        {"MOVE", &TTestVariantViewThread::StepMove},
        {"UP", &TTestVariantViewThread::StepUp},
        {"PRESS_TO_PREVIOUS_MOTIVE", &TTestVariantViewThread::StepPressToPreviousMotive},
        {"PRESS_TO_START", &TTestVariantViewThread::StepPressToStart},
        {"PRESS_TO_TAKT_START", &TTestVariantViewThread::StepPressToTaktStart},
        {"PRESS_TO_PREVIOUS_NOTE", &TTestVariantViewThread::StepPressToPreviousNote},
        {"PRESS_TO_NEXT_NOTE", &TTestVariantViewThread::StepPressToNextNote},
        {"PRESS_TO_NEXT_MOTIVE", &TTestVariantViewThread::StepPressToNextMotive},
        {"PRESS_PLAY", &TTestVariantViewThread::StepPressPlay},
        {"PRESS_CHANGE_MODE", &TTestVariantViewThread::StepPressChangeMode},
    }};
    // An empty type (the play button of scripts without mode changes) is no
    // step kind.
    if (step.typeText.empty())
        return;
    for (const auto& [key, handler] : HANDLERS)
        if (step.typeText == bundle->GetText(key)) {
            // A copy, because ClickItem overwrites the coordinates while the step in the list must
            // stay as it was read.
            current = step;
            (this->*handler)();
            return;
        }
}

void TTestVariantViewThread::StepPress()
{
    SyncStep(&TTestVariantViewThread::PointAndPress);
}

void TTestVariantViewThread::StepMove()
{
    SyncStep(&TTestVariantViewThread::PointClampedAndMove);
}

void TTestVariantViewThread::StepUp()
{
    SyncStep(&TTestVariantViewThread::PointAndRelease);
}

// This and the following item steps give ClickItem two indexes, one for the note side and one for
// the chord side, since the same command can sit at different places: PRESS_TO_NEXT_MOTIVE is 6
// and 2.
void TTestVariantViewThread::StepPressToPreviousMotive()
{
    ClickItem(0, 0);
}

void TTestVariantViewThread::StepPressToStart()
{
    ClickItem(1, 1);
}

// Scripts written above draw this step, and the previous and next note steps, from the note table
// alone.
void TTestVariantViewThread::StepPressToTaktStart()
{
    ClickItem(2, 0);
}

void TTestVariantViewThread::StepPressToPreviousNote()
{
    ClickItem(4, 0);
}

void TTestVariantViewThread::StepPressToNextNote()
{
    ClickItem(5, 0);
}

void TTestVariantViewThread::StepPressToNextMotive()
{
    ClickItem(6, 2);
}

void TTestVariantViewThread::StepPressPlay()
{
    ClickButton(true);
}

void TTestVariantViewThread::StepPressChangeMode()
{
    ClickButton(false);
}

// Presses a menu item, holds it and releases it. The wait is spent on the worker thread, between
// two separate calls, so the user-interface thread can react to the press meanwhile.
void TTestVariantViewThread::ClickItem(int note, int chord)
{
    noteItem = note;
    chordItem = chord;
    // Reset first, so that a missing view is recognised below and does not reuse the point of an
    // earlier item.
    itemPoint = {-1, -1};
    SyncStep(&TTestVariantViewThread::ReadItemPoint);
    // A press at (-1, -1) would land outside the view.
    if (itemPoint.x == -1 && itemPoint.y == -1)
        return;
    // PointAndPress takes its place from current, so the item's point replaces the step's
    // coordinates.
    current.x = itemPoint.x;
    current.y = itemPoint.y;
    SyncStep(&TTestVariantViewThread::PointAndPress);
    Sleep(ITEM_PRESS_MS);
    SynchronizeMouse(TMouseTarget::VariantView, TMouseAction::Up);
}

void TTestVariantViewThread::ClickButton(bool play)
{
    // Tells PointAtButtonAndPress which button is meant, so it must be set before the call.
    playButtonStep = play;
    SyncStep(&TTestVariantViewThread::PointAtButtonAndPress);
    Sleep(BUTTON_PRESS_MS);
    SynchronizeMouse(TMouseTarget::FlatButton, TMouseAction::Up);
}

// Moves the real pointer to a point given in the view's coordinates. False means there is no view,
// and the callers then send no mouse event.
bool TTestVariantViewThread::PointAtView(TPoint client)
{
    QWidget* view = viewControls != nullptr ? viewControls->GetVariantViewControl() : nullptr;
    if (view == nullptr)
        return false;
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    GetPointerService().SetCursorPos(origin.x() + client.x, origin.y() + client.y);
    return true;
}

void TTestVariantViewThread::PointAndPress()
{
    if (!PointAtView({current.x, current.y}))
        return;
    // The event carries coordinates of the view, while the pointer itself was set in screen
    // coordinates.
    cursorX = current.x;
    cursorY = current.y;
    SendMouse(TMouseTarget::VariantView, TMouseAction::Down);
}

void TTestVariantViewThread::PointAndRelease()
{
    if (!PointAtView({current.x, current.y}))
        return;
    cursorX = current.x;
    cursorY = current.y;
    SendMouse(TMouseTarget::VariantView, TMouseAction::Up);
}

// Moves the pointer like PointAtView, but keeps it inside the area the pointer is confined to, as
// scripted moves may lead out of the view.
void TTestVariantViewThread::PointClampedAndMove()
{
    QWidget* view = viewControls != nullptr ? viewControls->GetVariantViewControl() : nullptr;
    if (view == nullptr)
        return;
    TPointerService& pointer = GetPointerService();
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    const TRect clip = pointer.GetClipCursor();
    // The right edge is exclusive, hence the minus one. With the view at 100, a step to 2000 and a
    // clip of 0 to 1920, 2100 becomes 1919. The inner max keeps the upper bound from falling below
    // the lower one, which std::clamp requires.
    const long long x = std::clamp<long long>(static_cast<long long>(origin.x()) + current.x, clip.left,
                                              std::max(clip.left, clip.right - 1));
    const long long y = std::clamp<long long>(static_cast<long long>(origin.y()) + current.y, clip.top,
                                              std::max(clip.top, clip.bottom - 1));
    pointer.SetCursorPos(static_cast<int>(x), static_cast<int>(y));
    // Derived from the clamped position, so that event and pointer agree: 1919 less the origin 100
    // gives 1819.
    cursorX = static_cast<int>(x - origin.x());
    cursorY = static_cast<int>(y - origin.y());
    SendMouse(TMouseTarget::VariantView, TMouseAction::Move);
}

void TTestVariantViewThread::ReadItemPoint()
{
    // Without a view itemPoint keeps the (-1, -1) that ClickItem put there.
    if (TVariantView* view = helpService != nullptr ? helpService->GetVariantView() : nullptr)
        itemPoint = view->GetItemScreenPoint(noteItem, chordItem);
}

void TTestVariantViewThread::PointAtButtonAndPress()
{
    // Cleared first, so that the button of an earlier step is not left here when the view or the
    // button is missing.
    flatButton = nullptr;
    TVariantView* view = helpService != nullptr ? helpService->GetVariantView() : nullptr;
    if (view == nullptr)
        return;
    flatButton = playButtonStep ? view->GetPlayButton() : view->GetModeButton();
    if (flatButton == nullptr)
        return;
    const QPoint origin = flatButton->mapToGlobal(QPoint(0, 0));
    GetPointerService().SetCursorPos(origin.x() + BUTTON_PRESS_OFFSET, origin.y() + BUTTON_PRESS_OFFSET);
    SendMouse(TMouseTarget::FlatButton, TMouseAction::Down);
}

void TTestVariantViewThread::ShowStepError()
{
    // The number shown counts from zero, as it is the index in the step list.
    PlatformShowMessage("error at " + std::to_string(currentIndex) + "step.", bundle->GetText("error"));
}

void TTestVariantViewThread::DisableHost()
{
    // Set before the windows are disabled, so that the destructor enables them again even if
    // disabling breaks off halfway.
    hostDisabled = true;
    DisableHostWindows();
}

void TTestVariantViewThread::EnableHost()
{
    // Cleared so that the destructor does not enable the windows a second time.
    hostDisabled = false;
    EnableHostWindows();
}
