#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "frontend/InputMapper.h"
#include "frontend/Mixer.h"
#include "frontend/RenderScale.h"
#include "frontend/SceneView.h"

namespace frontend {

// A picture of the window to save once the game's clock reaches `time` (unscaled seconds).
struct Screenshot {
    double time = 0;
    std::string path;
};

struct WindowSettings {
    int width = 1280;
    int height = 720;
    // Steps the game as real time passes, one frame of its own step at a time (at most a few per
    // drawn frame, so a slow frame slows the game rather than jumping it), with vsync. Off, the
    // game runs as fast as it can and only the frames that are needed are drawn (screenshots,
    // the bench): what a person sees is the same frames, sooner.
    bool realTime = true;
    // Where there is no display: draw off screen instead of giving up (screenshots need no
    // display).
    bool offscreenWithoutDisplay = false;
    std::vector<Screenshot> screenshots;
    bool sound = true;
    // Called after every drawn frame with what it showed, and before each frame's events are
    // read (tests push desktop events there).
    std::function<void(const SceneView&)> onDrawn;
    std::function<void(const engine::Engine&)> beforeEvents;
    // When set, every frame is drawn and shown as soon as it is ready (no vsync, not paced by the
    // clock), and each is timed: the wall seconds from the start of its step to the picture being
    // finished on screen (the game's step, reading the view, drawing, swapping), with the share of
    // the window's size its world was drawn at. For the frame report; nothing of the game's own
    // depends on it.
    std::function<void(double seconds, float scale)> onFrameTimed;
    // While frames are paced by the clock (or timed), the world is drawn smaller when they would
    // not keep within 1/60 s (RenderScale); pictures taken as fast as the game can run are always
    // drawn at full size.
    bool dynamicResolution = true;
};

// The desktop front end: an SDL2 window with an OpenGL 3.3 core context that shows the engine's
// state after every frame (the world through the active camera, the interface over it), plays
// its audio sources, and turns mouse, keyboard and touch into the game's own input. It reads the
// engine and feeds input only through the `tick` the caller gives it; the game never calls it.
class Window {
public:
    // Opens the window. Null, with the reason, when there is no display (and off-screen drawing
    // was not asked for), or OpenGL 3.3 is not to be had.
    static std::unique_ptr<Window> Open(engine::Engine& engine, WindowSettings settings, std::string& reason);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when the window is on a real display (false: drawn off screen).
    bool visible() const { return visible_; }
    const std::string& videoDriver() const { return videoDriver_; }

    // Runs one engine frame after the person's input since the last one is fed (in order).
    using Tick = std::function<void(const std::vector<InputEvent>& input)>;
    // Runs frames while `running` says so. Closing the window passes a Quit input to the frame
    // that follows. Screenshots are saved as their times come; problems go to `err`. Returns the
    // number of screenshots that could not be saved or whose time never came.
    int Run(const std::function<bool()>& running, const Tick& tick, std::ostream& err);
    // The same loop driven by the browser, one pass per animation frame (a page must not block):
    // returns at once, and `ended` gets what Run would have returned once `running` says no. The
    // window may be destroyed inside `ended`. Without real time, each pass runs frames for a
    // share of the animation frame and then draws, so a fast run is still watched as it goes.
    void RunInBrowser(std::function<bool()> running, Tick tick, std::ostream& err, std::function<void(int)> ended);

    // Draws the engine's current state now, off the loop (tests, the bench).
    void Draw();
    // The last drawn window as RGB rows from the top.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    bool SavePng(const std::string& path, std::string& error) const;

    const SceneView& view() const { return view_; }
    const Mixer& mixer() const { return mixer_; }
    int framesDrawn() const { return framesDrawn_; }
    int lastDrawCalls() const;
    const std::string& audioDriver() const;
    // What OpenGL draws with ("llvmpipe (LLVM 15.0.6, 256 bits)" on a machine without a GPU).
    std::string glRenderer() const;

private:
    struct Loop;
    Window(engine::Engine& engine, WindowSettings settings);
    bool Init(std::string& reason);
    // The context to ask for (OpenGL 3.3 core, or OpenGL ES 3.0 as WebGL 2) and the window's size
    // at the start (the page's canvas in the browser).
    void AskForContext();
    // One pass of the loop: the events, the frames that are due, the picture when one is due.
    // False once the run is over.
    bool Pass(Loop& loop);
    // After the last pass: the screenshots whose time never came, counted with those that failed.
    int Finish(Loop& loop);
    void Resize(int width, int height);
    // The window's size in its own pixels: the drawable's on the desktop; in the browser the
    // canvas's drawing buffer, first sized to the page's layout at the screen's density.
    void FitDrawable();
    void Present();

    struct Gpu;
    engine::Engine& engine_;
    WindowSettings settings_;
    std::unique_ptr<Gpu> gpu_;
    Synth synth_;
    Mixer mixer_{synth_};
    InputMapper input_;
    SceneView view_;
    Layout layout_;
    // Drawable pixels per window point, which mouse positions come in (above 1 only in the
    // browser, on a dense screen).
    float pixelsPerPoint_ = 1;
    bool visible_ = false;
    std::string videoDriver_;
    int framesDrawn_ = 0;
    RenderScale renderScale_;
    // The size the next frame's world is drawn at: RenderScale's while frames are paced or timed.
    float drawScale_ = 1;
    std::unique_ptr<Loop> browserLoop_;
};

}  // namespace frontend
