/*
 * Keeps one character model on show and turns horizontal swipes into swaps. The first frame
 * restores the saved row, or falls back to a model already in the scene or to row 0, and takes
 * that model's pose as the centre for later slides. After that each frame follows a pointer press
 * through CheckSwipe to FindNextOwned, and the row it finds goes to DoSwap. That routine shares
 * currentInstance, currentIndex and isSwapping with the code here, and no input is read while
 * isSwapping is set.
 */
#include "game/Interaction/CharacterSwitcher.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "game/Interaction/InteractionController.h"
#include "game/Interaction/MouseClickAtInterface.h"

using engine::GameObject;
using engine::Vec3;

const engine::Quat CharacterSwitcher::DEFAULT_ROT = engine::Quat::Euler(0, 180, 0);

namespace {

constexpr const char* PLACEHOLDER = "Lumeko";

bool MenuShown() {
    const InteractionController* menu = InteractionController::Instance.Get();
    // InteractionController writes this alpha as exactly 0 or 1, so 0.5 separates hidden from
    // shown.
    return menu && menu->uiPanel && menu->uiPanel->alpha > 0.5f;
}

}  // namespace

void CharacterSwitcher::OnCreated() {
    if (CharacterSwitcher* other = Instance.Get(); other && other != this) {
        // OnFirstFrame and OnFrame test this flag, so a second carousel neither spawns a model nor
        // reacts to swipes if they still run on it.
        duplicate = true;
        GetEngine().Destroy(this);
        return;
    }
    Instance = this;
}

void CharacterSwitcher::OnFirstFrame() {
    if (!duplicate) Restore();
}

// Precondition: `row` is in range and has a prefab, because both are used here without a test. The
// callers check this first.
GameObject* CharacterSwitcher::Spawn(int row, Vec3 position, engine::Quat rotation) {
    const GameObject& prefab = *characters[static_cast<size_t>(row)].prefab;
    GameObject* model = GetEngine().Instantiate(prefab, position, rotation);
    model->SetName(prefab.Name());
    return model;
}

void CharacterSwitcher::Restore() {
    engine::Engine& e = GetEngine();
    const int saved = engine::Prefs::GetInt(PREFS_KEY, 0);
    const int rows = static_cast<int>(characters.size());
    bool restored = false;
    GameObject* model = nullptr;
    // The saved row counts only if it still exists and its skin is owned. An owned row without a
    // prefab keeps its index, but the scene's placeholder is shown for it.
    if (saved >= 0 && saved < rows && characters[static_cast<size_t>(saved)].IsOwned()) {
        currentIndex = saved;
        restored = true;
        if (characters[static_cast<size_t>(saved)].prefab) {
            if (GameObject* placeholder = e.Find(PLACEHOLDER)) e.Destroy(placeholder);
            model = Spawn(saved, {0, 0, 0}, DEFAULT_ROT);
        }
    }
    if (!model) model = e.Find(PLACEHOLDER);
    if (!model && rows > 0 && characters[0].prefab) model = Spawn(0, {0, 0, 0}, DEFAULT_ROT);
    if (!model) {
        engine::Log::Warning("CharacterSwitcher: 未找到初始角色");
        return;
    }
    currentInstance = model;
    // DoSwap measures its slides from this pose, so a placeholder found in the scene sets the
    // centre by where it stands.
    centerPosition = model->transform.Position();
    centerRotation = model->transform.Rotation();
    // With no usable saved row, the index is worked out from the model's name: the first row whose
    // prefab name occurs in it wins, and row 0 stands if none does.
    if (!restored) {
        currentIndex = 0;
        for (int i = 0; i < rows; ++i) {
            const std::string name = characters[static_cast<size_t>(i)].PrefabName();
            if (!name.empty() && model->Name().find(name) != std::string::npos) {
                currentIndex = i;
                break;
            }
        }
    }
    EnsureComponents(*model, nullptr);
    engine::Log::Info("CharacterSwitcher ready, current=" + model->Name() +
                      " index=" + std::to_string(currentIndex) + " saved=" + std::to_string(saved));
}

void CharacterSwitcher::OnFrame() {
    // After a swipe starts a swap, its own press stays consumed and a press made during the
    // animation goes unseen, so the player has to press again once it ends.
    if (duplicate || isSwapping) return;
    const auto [pressed, held, released, position] =
        HomePointer::Read(GetEngine().Get<engine::InputSystem>());

    if (pressed) {
        const engine::EventSystem* events = GetEngine().Find<engine::EventSystem>();
        // While the menu is shown its buttons own the presses that land on them.
        if (MenuShown() && events && events->IsPointerOverUi(position)) {
            // Dropping the press here keeps the rest of that drag from being read as a swipe, as
            // the tests below need pointerIsDown.
            pointerIsDown = false;
            return;
        }
        pointerDownPos = position;
        pointerIsDown = true;
        swipeConsumed = false;
    }
    if (held && pointerIsDown && !swipeConsumed) CheckSwipe(position);
    if (released) {
        // Tests the last position too, so a quick flick that crosses the threshold only in its
        // release frame still counts.
        if (pointerIsDown && !swipeConsumed) CheckSwipe(position);
        pointerIsDown = false;
    }
}

void CharacterSwitcher::CheckSwipe(engine::Vec2 position) {
    const float dx = position.x - pointerDownPos.x;
    if (dx > SWIPE_THRESHOLD) {
        // Set even if the swap is then refused, so one press asks for at most one swap. A press at
        // x 200 does nothing at 260 and asks for the next row at 261.
        swipeConsumed = true;
        SwapToNext();
    } else if (dx < -SWIPE_THRESHOLD) {
        swipeConsumed = true;
        SwapToPrev();
    }
}

bool CharacterSwitcher::CanSwap() const {
    // Without a shown model there is nothing to slide out; the swipe is dropped.
    return !isSwapping && characters.size() >= 2 && currentInstance;
}

void CharacterSwitcher::SwapToNext() {
    if (!CanSwap()) return;
    const int target = FindNextOwned(currentIndex, +1);
    if (target >= 0) StartRoutine(DoSwap(target));
}

void CharacterSwitcher::SwapToPrev() {
    if (!CanSwap()) return;
    const int target = FindNextOwned(currentIndex, -1);
    if (target >= 0) StartRoutine(DoSwap(target));
}

void CharacterSwitcher::SwapTo(int targetIndex) {
    if (!currentInstance || isSwapping || targetIndex < 0) return;
    if (targetIndex >= static_cast<int>(characters.size()) || targetIndex == currentIndex) return;
    StartRoutine(DoSwap(targetIndex));
}

int CharacterSwitcher::FindNextOwned(int startIndex, int direction) const {
    const int n = static_cast<int>(characters.size());
    if (n < 2) return -1;
    for (int step = 1; step < n; ++step) {
        // The double modulo wraps negative values: with 4 rows, going back from row 0 gives (-1 %
        // 4 + 4) % 4 = 3. Steps stop at n - 1, so the starting row itself is not returned.
        const int index = ((startIndex + direction * step) % n + n) % n;
        if (characters[static_cast<size_t>(index)].IsOwned()) return index;
    }
    return -1;
}
