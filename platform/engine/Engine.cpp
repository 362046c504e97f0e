/*
 * Ties the clock, stage, scenes, input, physics and renderer into one frame loop. The constructor
 * hangs its work on three runtime hooks: scene changes, application events and input at the
 * frame's start, then physics, then sprites and the write-back. Window events are not acted on
 * where they are polled, apart from resizing and the exit request: they are queued as touches,
 * keys or application events for the next frame start. In a window, runWindowed polls, runs the
 * frames that are due and draws once.
 */
#include "platform/engine/Engine.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "platform/render/Renderer.h"
#include "platform/system/Log.h"
#include "platform/system/StartUpThread.h"

namespace platform {

// Members are built in the order the class declares them, not the order written here. opts_ comes
// first, so the others can read it after opts has been moved from, and input_ gets a stage_ that
// already exists.
Engine::Engine(EngineOptions opts)
    : opts_(std::move(opts)), physics_(std::make_unique<PhysicsWorld>()), input_(stage_), system_(opts_.resourceRoot, opts_.documentsDir), random_(opts_.seed) {
  stage_.setWindowSize(opts_.windowWidth, opts_.windowHeight);
  installTextMeasurer(system_.resourceRoot());
  auto sceneLayer = Group::create();
  sceneLayer->name = "scenes";
  stage_.root().insert(sceneLayer);
  scenes_ = std::make_unique<SceneManager>(runtime_, *sceneLayer);
  // Script output has a fixed shape: a request for "menu" with an empty effect is traced as "goto
  // menu none".
  scenes_->onRequest = [this](const std::string& name, const std::string& effect) {
    trace("goto " + name + " " + (effect.empty() ? "none" : effect));
  };
  scenes_->onEnter = [this](const std::string& name) {
    trace("scene " + name);
    if (onSceneEntered) onSceneEntered(name);
  };
  if (!opts_.headless) {
    // The system's text input runs only while a text field has the focus; the
    // input method's candidate window goes by the field.
    input_.setTextInputHandler([this](bool on, const std::optional<Bounds>& area) {
      if (!on) {
        SDL_StopTextInput();
        return;
      }
      if (area) {
        // The field's area is in content units and SDL wants window pixels, so both corners are
        // converted and the size is taken from their difference.
        Point a = stage_.contentToWindow({area->xMin, area->yMin});
        Point b = stage_.contentToWindow({area->xMax, area->yMax});
        SDL_Rect r{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                   static_cast<int>(b.y - a.y)};
        SDL_SetTextInputRect(&r);
      }
      SDL_StartTextInput();
    });
  }
  runtime_.beforeFrame = [this] { frameStart(); };
  runtime_.physicsStep = [this] {
    // Bodies move their display objects inside the step.
    physics_->step();
    // Runs after the step, so the hook sees the bodies where this frame has put them.
    if (physicsHook_) physicsHook_();
  };
  runtime_.afterPhysics = [this] {
    // The order matters: hooks see the sprites before they advance, and the write-back comes last
    // so that it also catches what hooks and onEnded callbacks changed.
    for (auto& fn : afterPhysics_) fn();
    stage_.updateSprites(runtime_.now());
    if (writeBack_) writeBack_();
  };
}

// The scene manager goes before the tree that holds its layer. The tree is then emptied by hand
// while physics_ and the other members are still alive.
Engine::~Engine() {
  scenes_.reset();
  stage_.root().clear();
  renderer_.reset();
}

Renderer* Engine::renderer() {
  // A failure is remembered, so later calls return null at once instead of trying to create a
  // renderer again.
  if (!renderer_ && !rendererFailed_) {
    RendererDef def;
    def.resourceRoot = system_.resourceRoot();
    def.width = opts_.windowWidth;
    def.height = opts_.windowHeight;
    def.headless = opts_.headless;
    renderer_ = Renderer::create(def);
    rendererFailed_ = !renderer_;
  }
  return renderer_.get();
}

void Engine::queueAppEvent(AppEvent e) { appEvents_.push_back({e, true}); }

void Engine::touchAtWindow(TouchPhase phase, int id, double wx, double wy) {
  Point p = stage_.windowToContent(wx, wy);
  input_.queueTouch(phase, id, p.x, p.y);
}

void Engine::touchAtContent(TouchPhase phase, int id, double x, double y) { input_.queueTouch(phase, id, x, y); }

void Engine::trace(const std::string& what) {
  if (trace_) trace_(runtime_.now(), what);
}

// Runs before the rest of the frame: pending saves, scene changes, application events, input, then
// the prologue hooks. Touches and keys therefore reach the scene that was just entered, not the
// one left behind.
void Engine::frameStart() {
  // Scene changes asked for during the last frame happen at its boundary.
  if (writeBack_) writeBack_();
  scenes_->processRequests();
  // Takes the whole queue first, so an event queued while these are handled waits for the next
  // frame and cannot disturb the loop.
  auto events = std::move(appEvents_);
  appEvents_.clear();
  for (auto& [e, _] : events) {
    if (writeBack_) writeBack_();
    // Suspending comes before the event is delivered and resuming after it, so in both cases the
    // runtime is suspended while system_ handles the event.
    if (e == AppEvent::Suspend) runtime_.suspend();
    system_.deliver(e);
    if (e == AppEvent::Resume) runtime_.resume();
  }
  input_.deliver(runtime_.now());
  for (auto& fn : prologue_) fn();
}

// Draws the stage as it stands without running a frame. False means there is no renderer or the
// picture could not be saved.
bool Engine::snapshot(const std::filesystem::path& png) {
  Renderer* r = renderer();
  if (!r) return false;
  r->render(stage_);
  return r->snapshot(png);
}

void Engine::pumpWindowEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        queueAppEvent(AppEvent::Exit);
        system_.requestExit();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          stage_.setWindowSize(ev.window.data1, ev.window.data2);
        } else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          queueAppEvent(AppEvent::Suspend);
        } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED) {
          // A restore also follows a maximised window, so it counts as a resume only when the
          // runtime is suspended.
          if (runtime_.suspended()) queueAppEvent(AppEvent::Resume);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // A finger on a touch screen counts once: drop the mouse events SDL
        // makes up from touches.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        // The mouse acts as finger 0. The flag makes motion count only while the left button is
        // held, and pairs each release with a press seen here.
        mouseDown_ = true;
        touchAtWindow(TouchPhase::Began, 0, ev.button.x, ev.button.y);
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touchAtWindow(TouchPhase::Moved, 0, ev.motion.x, ev.motion.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        touchAtWindow(TouchPhase::Ended, 0, ev.button.x, ev.button.y);
        break;
      case SDL_KEYDOWN: queueWindowKey(ev.key); break;
      case SDL_TEXTINPUT: input_.queueKey({.kind = KeyEvent::Kind::Text, .text = ev.text.text}); break;
      case SDL_TEXTEDITING:
        input_.queueKey({.kind = KeyEvent::Kind::Editing, .text = ev.edit.text, .cursor = ev.edit.start});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int64_t key = static_cast<int64_t>(ev.tfinger.fingerId);
        auto it = fingerIds_.find(key);
        // A motion or release of a finger whose press was not seen is dropped, so a touch cannot
        // begin halfway.
        if (it == fingerIds_.end()) {
          if (ev.type != SDL_FINGERDOWN) break;
          int next = 1;
          // Takes one above the highest id in use, starting at 1 because 0 is the mouse. With 1
          // and 2 held the next finger is 3, even if 1 has been lifted since.
          for (auto& [k, v] : fingerIds_) next = std::max(next, v + 1);
          it = fingerIds_.emplace(key, next).first;
        }
        // SDL gives finger positions as fractions of the window: 0.5 across a window 960 wide is
        // 480.
        double wx = ev.tfinger.x * stage_.windowWidth(), wy = ev.tfinger.y * stage_.windowHeight();
        TouchPhase ph = ev.type == SDL_FINGERDOWN   ? TouchPhase::Began
                        : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
        touchAtWindow(ph, it->second, wx, wy);
        // Erased only now, since the touch above still reads its id through the iterator.
        if (ev.type == SDL_FINGERUP) fingerIds_.erase(it);
        break;
      }
      default: break;
    }
  }
}

void Engine::queueWindowKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  // Ctrl+V, or Cmd+V on a Mac. It returns even when the clipboard is empty, so the key is never
  // passed on as a plain one.
  if (sym == SDLK_v && (key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
    // Paste: the clipboard's text arrives as typed text.
    if (char* clip = SDL_GetClipboardText()) {
      if (*clip) input_.queueKey({.kind = KeyEvent::Kind::Text, .text = clip});
      SDL_free(clip);
    }
    return;
  }
  const char* name = nullptr;
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: name = "return"; break;
    case SDLK_BACKSPACE: name = "backspace"; break;
    case SDLK_TAB: name = "tab"; break;
    case SDLK_ESCAPE: name = "escape"; break;
    case SDLK_DELETE: name = "delete"; break;
    case SDLK_LEFT: name = "left"; break;
    case SDLK_RIGHT: name = "right"; break;
    case SDLK_HOME: name = "home"; break;
    case SDLK_END: name = "end"; break;
    // Other keys are dropped here; the characters they type arrive separately as SDL_TEXTINPUT.
    default: return;
  }
  input_.queueKey({.kind = KeyEvent::Kind::Key, .key = name});
}

int Engine::runWindowed() {
  using clock = std::chrono::steady_clock;
  Renderer* r = renderer();
  if (!r) {
    platform::log("engine", "no window could be opened");
    return 1;
  }
  // The window starts with text input on: it stays off until a text field
  // takes the focus.
  if (!input_.textInputOn()) SDL_StopTextInput();
  // The clock starts with the first frame due, so the window shows it at
  // once rather than a frame's time later.
  auto start = clock::now() - std::chrono::milliseconds(runtime_.nextFrameTime());
  while (!system_.exitRequested()) {
    pumpWindowEvents();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
    int frames = 0;
    // Catch up at most a few frames after a stall; beyond that, let the
    // clock jump (time passed while the app could not run).
    while (runtime_.nextFrameTime() <= elapsed && frames < 4) {
      runtime_.runFrame();
      ++frames;
    }
    // True only when four frames were not enough. The clock then moves on by what is left instead
    // of running every missed frame.
    if (runtime_.nextFrameTime() <= elapsed) runtime_.advance(elapsed - runtime_.now());
    if (frames > 0) {
      // However many frames were caught up, only the last state is drawn; a pass without a frame
      // draws nothing.
      r->render(stage_);
      // The start's background work the first frame did not need goes on.
      if (!shownFirstFrame_) {
        shownFirstFrame_ = true;
        StartUpThread::startLaterWork();
      }
    }
    auto next = start + std::chrono::milliseconds(runtime_.nextFrameTime());
    // Sleeps until the next frame is due but at most 20 ms, so window events are still polled when
    // that frame is further off.
    std::this_thread::sleep_until(std::min(next, clock::now() + std::chrono::milliseconds(20)));
  }
  return 0;
}

}  // namespace platform
