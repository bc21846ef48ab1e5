#pragma once
// A run host for tests: records every status line (in the order appended),
// the button and idle states, and lets a test act at each event pump.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "RunCommand.h"

namespace scrubwell::testing {

class RecordingHost : public RunCommandHost {
public:
    void AppendStatus(std::string_view text) override { Status.emplace_back(text); }
    void PumpEvents() override {
        ++Pumps;
        if (OnPump) OnPump();
    }
    // Apart from the pumps per object, whose count the tests act on: how
    // often these come depends on how fast threads are.
    void PumpEventsWhileWaiting() override {
        ++WaitingPumps;
        if (OnWaitingPump) OnWaitingPump();
    }
    void SetEditorEnabled(bool enabled) override { EditorEnabled = enabled; }
    void SetHaltEnabled(bool enabled) override { HaltEnabled = enabled; }
    void SetIdleFlag(bool idle) override { Idle = idle; }
    double ClockSeconds() override { return Clock ? Clock() : 1000.0; }
    void ShowRefusal(Refusal refusal) override { Refusals.push_back(refusal); }
    void FocusFacetText() override { ++FacetFocused; }
    void ClearStatus() override { Status.clear(); }

    std::vector<std::string> Status;
    std::vector<Refusal> Refusals;
    std::function<void()> OnPump;
    std::function<void()> OnWaitingPump;
    std::function<double()> Clock;
    int Pumps = 0;
    int WaitingPumps = 0;
    int FacetFocused = 0;
    bool EditorEnabled = true;
    bool HaltEnabled = true;
    bool Idle = true;
};

}  // namespace scrubwell::testing
