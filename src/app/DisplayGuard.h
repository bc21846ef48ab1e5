#pragma once
// Qt gives up on a display it cannot open (a stale DISPLAY, none at all, a
// Wayland socket that is gone) with a fatal message and abort(), exit 134,
// and no word of what to do instead. While the application object is made,
// this holds Qt's messages back: if Qt gives up, one sentence says what to
// do and the program exits 1; once the application stands, the held
// messages go out as they would have.

namespace scrubwell::app {

class DisplayGuard {
public:
    DisplayGuard();
    // Lets the held messages out and gives Qt's messages back to the
    // handler that was there before.
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};

}  // namespace scrubwell::app
