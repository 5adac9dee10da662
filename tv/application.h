// The application: desktop, menu bar, status line, the event queue and the command set.
//
// There is one TApplication. It owns the screen of the framework (repainted from the view
// tree whenever a view asked for it, then handed to the console layer), the one event queue
// (events put by views first, then keys and mouse events from the console), the set of
// enabled commands, and the modal stack. run() executes the application until cmQuit.
#pragma once

#include <deque>
#include <memory>

#include "tv/group.h"
#include "tv/menus.h"

namespace tv {

class TDialog;
class TWindow;

// The desktop's background pattern.
class TBackground : public TView {
public:
    TBackground(const TRect& bounds, std::uint8_t pattern);
    void draw() override;
    TPalette getPalette() const override;

private:
    std::uint8_t pattern_;
};

// The area between menu bar and status line that holds the windows.
class TDeskTop : public TGroup {
public:
    explicit TDeskTop(const TRect& bounds);
    void handleEvent(TEvent& event) override;  // cmNext / cmPrev cycle the windows
    TBackground* background = nullptr;
};

// The application has the terminal report the mouse from its construction to its end. While
// a program it starts may read the terminal (a print command), a TProgramRun keeps the
// reports off, so that clicks do not reach that program as typed bytes.
class TProgramRun {
public:
    TProgramRun();
    ~TProgramRun();
    TProgramRun(const TProgramRun&) = delete;
    TProgramRun& operator=(const TProgramRun&) = delete;

private:
    bool wasReporting_;
};

class TApplication : public TGroup {
public:
    using StatusLineMaker = std::unique_ptr<TStatusLine> (*)(TRect screen);
    using MenuBarMaker = std::unique_ptr<TMenuBar> (*)(TRect screen);

    // Builds the application on the whole screen; a maker may be nullptr (no such line).
    TApplication(StatusLineMaker makeStatusLine, MenuBarMaker makeMenuBar);
    ~TApplication() override;

    static TApplication* application;  // the running instance, or nullptr
    TDeskTop* deskTop = nullptr;
    TMenuBar* menuBar = nullptr;
    TStatusLine* statusLine = nullptr;

    void run();
    // cmQuit ends run(); Alt+1 .. Alt+9 select the window of that number.
    void handleEvent(TEvent& event) override;
    void getEvent(TEvent& event) override;
    void putEvent(const TEvent& event) override;
    TPalette getPalette() const override;
    // Called whenever no event is waiting: updates the status line and broadcasts a changed
    // command set. Programs may add their own background work.
    virtual void idle();

    // Returns the view when it is valid and memory is not low; otherwise destroys it and
    // returns nullptr.
    template <class V>
    std::unique_ptr<V> validView(std::unique_ptr<V> view) {
        if (!view || !acceptView(*view)) return nullptr;
        return view;
    }
    // Runs a dialog on the desktop with the values of data (when given), and on a command
    // other than cmCancel stores its values back into data. Returns the ending command.
    std::uint16_t executeDialog(TDialog& dialog, TDataRecord* data);
    // Validates a window and inserts it into the desktop; nullptr when refused.
    TWindow* insertWindow(std::unique_ptr<TWindow> window);

    // The view that receives the keyboard: the innermost modal view.
    TView* topView() const;
    void pushModal(TView* view);
    void popModal();

    // Repaints now if some view asked for it (the loop does this before each wait).
    void flushScreen();
    void requestRepaint() { repaintPending_ = true; }
    void forceRepaint();

    TCommandSet commands;
    bool commandSetChanged = false;

private:
    bool acceptView(TView& view);
    // The next key or mouse event of the console (timeoutMs 0: only one already waiting).
    bool readConsoleEvent(TEvent& event, int timeoutMs);
    void placeCursor();
    std::deque<TEvent> pending_;
    std::vector<TView*> modalStack_;
    bool repaintPending_ = true;
    TPoint lastMouse_{-1, -1};
    std::uint8_t lastButtons_ = 0;
};

}  // namespace tv
