#include "selftest/varviewtest.h"

#include <QWidget>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "help/democontrols.h"
#include "model/messagebundle.h"
#include "platform/program_dir.h"
#include "platform/random.h"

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
constexpr int MODE_STEP = 8;
const std::vector<int> FROM_NOTE_KINDS = {0, 1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<int> FROM_CHORD_KINDS = {0, 1, 2, 6, 7, 8};

} // namespace

TTestVariantViewThread::TTestVariantViewThread(TBaseService* baseService, TForHelpService* helpService,
                                               TDemoControls* controls)
    : TDynamicHelpThread(baseService, helpService, controls),
      viewControls(controls)
{
}

TTestVariantViewThread::~TTestVariantViewThread()
{
    Stop();
}

std::string TTestVariantViewThread::GetScriptPath()
{
    return GetProgramDir() + "Logs/varian_view_test.txt";
}

void TTestVariantViewThread::WriteRandomScript(bool fromNote, bool changeMode)
{
    SeedRandom(static_cast<unsigned>(std::time(nullptr)));
    std::error_code ignored;
    std::filesystem::create_directories(GetProgramDir() + "Logs", ignored);
    std::ofstream out(GetScriptPath(), std::ios::binary);
    if (!out)
        throw std::runtime_error("Unable to write the test script\n" + GetScriptPath());
    out << bundle->GetText("OPEN_BRACKET") << bundle->GetText("TEST") << bundle->GetText("CLOSE_BRACKET") << "\n";
    const int count = Random() % 100 + 20;
    bool pressed = false;
    TPoint current;
    for (int step = 0; step < count; ++step) {
        if (!pressed) {
            const std::vector<int>& table = fromNote ? FROM_NOTE_KINDS : FROM_CHORD_KINDS;
            const int pick = Random() % static_cast<int>(table.size());
            const int kind = table[pick];
            std::string type;
            if (kind == MODE_STEP) {
                if (changeMode) {
                    type = bundle->GetText("PRESS_CHANGE_MODE");
                    fromNote = !fromNote;
                } else {
                    type = bundle->GetText("PRESS_PLAY_BUTTON");
                }
            } else {
                type = bundle->GetText(STEP_KEYS[kind]);
                pressed = kind == 0;
            }
            if (pick == 0) {
                current = RandomViewPoint();
                WriteStep(out, type, &current);
            } else {
                WriteStep(out, type, nullptr);
            }
            continue;
        }
        const int gesture = Random() % 3;
        if (gesture == 1) {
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
            const long long dx = static_cast<long long>(target.x) - current.x;
            const long long dy = static_cast<long long>(target.y) - current.y;
            long long nx = std::llabs(dx);
            long long ny = std::llabs(dy);
            const double sx = nx > 0 ? static_cast<double>(dx) / static_cast<double>(nx) : 0.0;
            const double sy = ny > 0 ? static_cast<double>(dy) / static_cast<double>(ny) : 0.0;
            double fx = current.x;
            double fy = current.y;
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
    if (pressed)
        WriteStep(out, bundle->GetText("UP"), nullptr);
    out << bundle->GetText("OPEN_BRACKET_WITH_END") << bundle->GetText("TEST") << bundle->GetText("CLOSE_BRACKET");
    out.close();
    if (!out)
        throw std::runtime_error("Unable to write the test script\n" + GetScriptPath());
}

TPoint TTestVariantViewThread::RandomViewPoint()
{
    QWidget* view = viewControls != nullptr ? viewControls->GetVariantViewControl() : nullptr;
    if (view == nullptr || view->width() <= 0 || view->height() <= 0)
        return {};
    const int x = Random() % view->width();
    const int y = Random() % view->height();
    return {x, y};
}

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

void TTestVariantViewThread::WriteStep(std::ostream& out, const std::string& type, const TPoint* point)
{
    const std::string opener = bundle->GetText("TO_ATTRIBUTE");
    out << "    " << bundle->GetText("OPEN_BRACKET") << bundle->GetText("DO") << " " << bundle->GetText("TYPE")
        << opener << type << "\"";
    if (point != nullptr)
        out << " " << bundle->GetText("X") << opener << point->x << "\"" << " " << bundle->GetText("Y") << opener
            << point->y << "\"";
    out << bundle->GetText("CLOSE_BRACKET_WITH_END") << "\n";
}
