#include "frontend/Window.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/PlayerSettings.h"
#include "frontend/AudioOut.h"
#include "frontend/Brightness.h"
#include "frontend/Gl.h"
#include "frontend/UiRenderer.h"
#include "frontend/WorldRenderer.h"

namespace frontend {

namespace {
// A frame that took longer than this (a breakpoint, a dragged window) is not made up for.
constexpr double kMaxCatchUp = 0.25;
// Game frames run per drawn frame at most, so a slow machine slows the game instead of stalling.
constexpr int kMaxTicksPerFrame = 4;
constexpr double kSoundAhead = 0.06;
constexpr double kTimeSlack = 1e-9;

bool OnADisplay(const std::string& driver) { return driver != "offscreen" && driver != "dummy" && driver != "evdev"; }

#ifdef __EMSCRIPTEN__
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif
// The share of an animation frame a fast run in the browser spends on game frames before it
// draws: the rest is the drawing and the page's own work.
constexpr double kBrowserTickBudget = 0.012;
// The canvas is drawn at the screen's own density up to this many pixels per page pixel: a
// phone's 3 would more than double what every frame fills, for little a player can see.
constexpr double kMaxPixelRatio = 2;
}  // namespace

using Clock = std::chrono::steady_clock;

// What the loop carries from one pass to the next.
struct Window::Loop {
    std::function<bool()> running;
    Tick tick;
    std::ostream* err = nullptr;
    std::function<void(int)> ended;
    std::vector<InputEvent> input;
    std::size_t nextShot = 0;
    int failed = 0;
    double owed = 0;
    Clock::time_point last = Clock::now();
    bool closed = false;
};

// The SDL window, its GL context and the two renderers. Both draw straight into the window's
// back buffer: the world encodes its own colours for the screen, so no picture is copied.
struct Window::Gpu {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    WorldRenderer world;
    UiRenderer ui;
    Brightness brightness;
    AudioOut audio;
};

Window::Window(engine::Engine& engine, WindowSettings settings) : engine_(engine), settings_(std::move(settings)) {
    std::sort(settings_.screenshots.begin(), settings_.screenshots.end(),
              [](const Screenshot& a, const Screenshot& b) { return a.time < b.time; });
}

Window::~Window() {
    engine_.SetBeforeBackgroundSwap({});
    if (!gpu_) return;
    SDL_Window* window = gpu_->window;
    SDL_GLContext context = gpu_->context;
    // The renderers let go of their GL objects while the context still exists.
    gpu_.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Window> Window::Open(engine::Engine& engine, WindowSettings settings, std::string& reason) {
    std::unique_ptr<Window> window(new Window(engine, std::move(settings)));
    if (!window->Init(reason)) return nullptr;
    return window;
}

bool Window::Init(std::string& reason) {
    // Touches stay touches: the game sees fingers, not a mouse made of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = std::string("SDL could not start its video: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    videoDriver_ = driver ? driver : "";
    visible_ = OnADisplay(videoDriver_);
    // Off screen nobody watches: the game runs as fast as it draws; so does a timed run.
    if (!visible_ || settings_.onFrameTimed) settings_.realTime = false;
    if (!visible_ && !settings_.offscreenWithoutDisplay) {
        reason = "no display to open a window on";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    gpu_ = std::make_unique<Gpu>();
    AskForContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (!visible_) flags |= SDL_WINDOW_HIDDEN;
    gpu_->window = SDL_CreateWindow("NIGHTFALL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(64, settings_.width), std::max(36, settings_.height), flags);
    if (!gpu_->window) {
        reason = std::string("SDL could not open a window: ") + SDL_GetError();
        return false;
    }
    gpu_->context = SDL_GL_CreateContext(gpu_->window);
    if (!gpu_->context) {
        reason = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(gpu_->window, gpu_->context);
    // The browser paces the page itself, one pass per animation frame.
    if (!kBrowser) SDL_GL_SetSwapInterval(settings_.realTime && visible_ ? 1 : 0);
    std::string warning;
    if (!gpu_->world.Init(reason) || !gpu_->ui.Init(reason, warning) || !gpu_->brightness.Init(reason)) return false;
    if (!warning.empty()) SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "horror: %s", warning.c_str());
    // Off screen nobody listens either; the mixer still follows the sources.
    if (settings_.sound && visible_) {
        std::string why;
        if (!gpu_->audio.Open(why))
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "horror: no sound (%s); playing silent", why.c_str());
        // In the browser the mixer's own panning is the only placement there is, not a fallback.
        else if (!mixer_.openAL() && !kBrowser)
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "horror: sounds in the world placed by %s",
                        mixer_.placement().c_str());
    }
    FitDrawable();
    view_.Build(engine_);
    // The frame that fills a loading bar ends in the scene swap: it is drawn just before.
    engine_.SetBeforeBackgroundSwap([this] {
        Draw();
        Present();
    });
    return true;
}

void Window::AskForContext() {
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // The window is the page's canvas, as large as the page lays it out.
    double width = 0, height = 0;
    if (emscripten_get_element_css_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS && width >= 1 &&
        height >= 1) {
        settings_.width = static_cast<int>(width);
        settings_.height = static_cast<int>(height);
    }
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
}

void Window::Resize(int width, int height) {
    layout_ = Layout::Fit(width, height, engine_.app().screenWidth, engine_.app().screenHeight);
}

void Window::FitDrawable() {
#ifdef __EMSCRIPTEN__
    // SDL sizes the canvas at one pixel per page pixel (and again on every resize of the page).
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth < 1 || cssHeight < 1)
        return;
    const double density = emscripten_get_device_pixel_ratio();
    const double ratio = density > 0 ? std::min(density, kMaxPixelRatio) : 1.0;
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int now = 0, nowHeight = 0;
    emscripten_get_canvas_element_size("#canvas", &now, &nowHeight);
    if (now != w || nowHeight != h) emscripten_set_canvas_element_size("#canvas", w, h);
    pixelsPerPoint_ = static_cast<float>(w / cssWidth);
    if (layout_.windowWidth != w || layout_.windowHeight != h) Resize(w, h);
#else
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(gpu_->window, &w, &h);
    Resize(w, h);
#endif
}

void Window::Draw() {
    Gpu& g = *gpu_;
    view_.Build(engine_, input_.pressed());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Viewport picture{layout_.x, layout_.windowHeight - (layout_.y + layout_.height), layout_.width,
                           layout_.height};
    // The bars around a letterboxed picture.
    if (picture.width != layout_.windowWidth || picture.height != layout_.windowHeight) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, layout_.windowWidth, layout_.windowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    g.world.Draw(view_, picture, drawScale_);
    // The interface is drawn as its colours are given, over the finished world.
    g.ui.Draw(view_, picture, engine_.time().unscaledTime);
    // The player's brightness, over everything, as a display would adjust it.
    if (const auto* settings = engine_.services().Find<engine::PlayerSettings>())
        g.brightness.Apply(picture, settings->brightness());
    glDisable(GL_SCISSOR_TEST);
    ++framesDrawn_;
    if (settings_.onDrawn) settings_.onDrawn(view_);
}

void Window::Present() { SDL_GL_SwapWindow(gpu_->window); }

std::vector<std::uint8_t> Window::ReadPixels(int& width, int& height) const {
    width = layout_.windowWidth;
    height = layout_.windowHeight;
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(width * height * 3));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (kBrowser) {
        // WebGL reads the window only as RGBA.
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        std::vector<std::uint8_t> rgba(pixels * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (std::size_t i = 0; i < pixels; ++i) std::memcpy(flipped.data() + 3 * i, rgba.data() + 4 * i, 3);
    } else {
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    }
    std::vector<std::uint8_t> rows(flipped.size());
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.data() + static_cast<std::size_t>(y) * stride,
                    flipped.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride);
    return rows;
}

bool Window::SavePng(const std::string& path, std::string& error) const {
    int w = 0, h = 0;
    const std::vector<std::uint8_t> rgb = ReadPixels(w, h);
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

int Window::lastDrawCalls() const { return gpu_->world.drawCalls() + gpu_->ui.drawCalls(); }
const std::string& Window::audioDriver() const { return gpu_->audio.driver(); }

std::string Window::glRenderer() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

int Window::Run(const std::function<bool()>& running, const Tick& tick, std::ostream& err) {
    Loop loop;
    loop.running = running;
    loop.tick = tick;
    loop.err = &err;
    while (Pass(loop)) {
    }
    return Finish(loop);
}

bool Window::Pass(Loop& loop) {
    if (!loop.running() || loop.closed) return false;
    const auto passStart = Clock::now();
    std::vector<InputEvent>& input = loop.input;
    const bool timed = static_cast<bool>(settings_.onFrameTimed);
    const bool scaling = settings_.dynamicResolution && (settings_.realTime || timed);
    if (settings_.beforeEvents) settings_.beforeEvents(engine_);
    // The page's layout can change without an event of SDL's (the screen's density, a phone
    // turned): its canvas is checked every pass.
    if (kBrowser) FitDrawable();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                FitDrawable();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Whatever was held stays held in the game otherwise: the player walks on.
                input_.Release(input);
            }
            continue;
        }
        // The mouse comes in window points; the layout is in the drawable's pixels.
        if (pixelsPerPoint_ != 1 && e.type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Sint32>(std::lround(static_cast<float>(e.motion.x) * pixelsPerPoint_));
            e.motion.y = static_cast<Sint32>(std::lround(static_cast<float>(e.motion.y) * pixelsPerPoint_));
        } else if (pixelsPerPoint_ != 1 && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)) {
            e.button.x = static_cast<Sint32>(std::lround(static_cast<float>(e.button.x) * pixelsPerPoint_));
            e.button.y = static_cast<Sint32>(std::lround(static_cast<float>(e.button.y) * pixelsPerPoint_));
        }
        input_.Handle(e, view_, layout_, input);
    }

    int ticks = 1;
    if (settings_.realTime) {
        const auto now = Clock::now();
        loop.owed = std::min(kMaxCatchUp, loop.owed + std::chrono::duration<double>(now - loop.last).count());
        loop.last = now;
        ticks = 0;
        while (ticks < kMaxTicksPerFrame && loop.owed >= engine_.time().TargetStep() * 0.999) {
            loop.owed -= engine_.time().TargetStep();
            ++ticks;
        }
    }
    // A fast run in the browser fills its share of the animation frame with game frames.
    const bool fillFrame = kBrowser && !settings_.realTime;
    auto more = [&](int done) {
        if (done < ticks) return true;
        return fillFrame && std::chrono::duration<double>(Clock::now() - passStart).count() < kBrowserTickBudget;
    };
    bool shotDue = false;
    for (int i = 0; more(i) && loop.running(); ++i) {
        input_.Flush(input);
        loop.closed = loop.closed || std::any_of(input.begin(), input.end(), [](const InputEvent& ev) {
                          return ev.kind == InputEvent::Kind::Quit;
                      });
        loop.tick(input);
        input.clear();
        view_.Build(engine_, input_.pressed());
        mixer_.Follow(engine_);
        if (!settings_.realTime) gpu_->audio.Advance(mixer_, engine_.time().unscaledDeltaTime);
        shotDue = loop.nextShot < settings_.screenshots.size() &&
                  engine_.time().unscaledTime + kTimeSlack >= settings_.screenshots[loop.nextShot].time;
        // A screenshot's frame is drawn before the game moves on.
        if (shotDue) break;
    }
    input_.FollowGame(engine_.input().cursorLocked, view_, input);
    // In the browser every pass is an animation frame, and shows one; a timed run shows each.
    if (settings_.realTime || shotDue || kBrowser || timed) {
        // A picture the game takes is drawn at full size: nobody waits for it.
        drawScale_ = scaling && !shotDue ? renderScale_.scale() : 1;
        Draw();
        // Finished before it is shown: what the frame cost is known (a vsync's wait is not). The
        // browser paces its own frames; waiting on WebGL there only stalls the page.
        if ((scaling || timed) && !kBrowser) glFinish();
        if (scaling && !shotDue) renderScale_.Frame(std::chrono::duration<double>(Clock::now() - passStart).count());
        while (loop.nextShot < settings_.screenshots.size() &&
               engine_.time().unscaledTime + kTimeSlack >= settings_.screenshots[loop.nextShot].time) {
            std::string error;
            if (!SavePng(settings_.screenshots[loop.nextShot].path, error)) {
                *loop.err << "horror: " << error << "\n";
                ++loop.failed;
            }
            ++loop.nextShot;
        }
        Present();
        if (timed) {
            glFinish();
            settings_.onFrameTimed(std::chrono::duration<double>(Clock::now() - passStart).count(), drawScale_);
        }
    }
    if (settings_.realTime) gpu_->audio.Pump(mixer_, kSoundAhead);
    if (settings_.realTime && ticks == 0 && !kBrowser) SDL_Delay(1);
    return true;
}

int Window::Finish(Loop& loop) {
    for (; loop.nextShot < settings_.screenshots.size(); ++loop.nextShot) {
        *loop.err << "horror: no screenshot " << settings_.screenshots[loop.nextShot].path << ": the run ended before "
                  << settings_.screenshots[loop.nextShot].time << " s\n";
        ++loop.failed;
    }
    return loop.failed;
}

void Window::RunInBrowser(std::function<bool()> running, Tick tick, std::ostream& err, std::function<void(int)> ended) {
    browserLoop_ = std::make_unique<Loop>();
    browserLoop_->running = std::move(running);
    browserLoop_->tick = std::move(tick);
    browserLoop_->err = &err;
    browserLoop_->ended = std::move(ended);
#ifdef __EMSCRIPTEN__
    // Frames at the browser's own pace (its animation frames); the call returns at once.
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* window = static_cast<Window*>(self);
            if (window->Pass(*window->browserLoop_)) {
                // The page hears of each frame shown: its first, and the game's clock.
                EM_ASM(
                    {
                        if (Module.horrorFrame) Module.horrorFrame($0, $1);
                    },
                    window->framesDrawn_, window->engine_.time().unscaledTime);
                return;
            }
            emscripten_cancel_main_loop();
            const int failed = window->Finish(*window->browserLoop_);
            std::function<void(int)> done = std::move(window->browserLoop_->ended);
            window->browserLoop_.reset();
            // The window may go inside: nothing of it is touched after.
            done(failed);
        },
        this, 0, 0);
#else
    // Without a browser the same passes run here, to the end.
    while (Pass(*browserLoop_)) {
    }
    const int failed = Finish(*browserLoop_);
    std::function<void(int)> done = std::move(browserLoop_->ended);
    browserLoop_.reset();
    done(failed);
#endif
}

}  // namespace frontend
