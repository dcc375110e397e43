/*
 * Start hands over to a coroutine, whose two waits run one after the other before the next scene
 * is loaded.
 */
#include "progression/Loading.h"

#include "engine/Engine.h"

namespace {
constexpr double kStepSeconds = 1.5;
constexpr const char* kNextScene = "MainGame 1";
}  // namespace

void Loading::Start() { StartCoroutine(WaitForLoading()); }

engine::Routine Loading::WaitForLoading() {
    co_await engine::WaitForSeconds{kStepSeconds};
    co_await engine::WaitForSeconds{kStepSeconds};
    engine().LoadScene(kNextScene);
}
