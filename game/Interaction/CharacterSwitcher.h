/// The home carousel: shows the character chosen last time and swaps to the next or previous
/// owned character on a horizontal swipe, with a slide-and-turn animation.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/tween/Ease.h"
#include "game/Interaction/CharacterEntry.h"

namespace engine {
class AudioClip;
class GameObject;
class Transform;
}  // namespace engine

class MouseClickAtInterface;

class CharacterSwitcher : public engine::Component {
public:
    static inline engine::Ref<CharacterSwitcher> Instance;

    static constexpr const char* PREFS_KEY = "CharacterIndex";
    /// Horizontal travel, in pixels, that makes a swipe (strictly more).
    static constexpr float SWIPE_THRESHOLD = 60;
    static constexpr int MODEL_LAYER = 3;
    /// How a restored model stands: turned to face the camera.
    static const engine::Quat DEFAULT_ROT;

    // 角色列表（可扩展）: 按顺序排列，右滑下一项、左滑上一项。每个条目只需指定名称和预制体。
    std::vector<CharacterEntry> characters;
    // 切换动画
    float rotateAngle = 90;
    float offScreenDistance = 5;
    float swapDuration = 0.55f;
    engine::Ease outEase = engine::Ease::InBack;
    engine::Ease inEase = engine::Ease::OutBack;
    // 通用交互音效
    std::shared_ptr<engine::AudioClip> crying, hey, kick, roar, smile;

    int CurrentIndex() const { return currentIndex; }
    engine::GameObject* CurrentInstance() const { return currentInstance.Get(); }
    bool IsSwapping() const { return isSwapping; }
    void SwapToNext();
    void SwapToPrev();
    /// Swaps to any row, owned or not; nothing for the current row or one out of range.
    void SwapTo(int targetIndex);

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Restore();
    /// Makes `row`'s model at the centre pose (or the origin) named as its template.
    engine::GameObject* Spawn(int row, engine::Vec3 position, engine::Quat rotation);
    bool CanSwap() const;
    void CheckSwipe(engine::Vec2 position);
    int FindNextOwned(int startIndex, int direction) const;
    engine::Routine DoSwap(int toIndex);
    void EnsureComponents(engine::GameObject& go, MouseClickAtInterface* prevMcia);
    static void SetChildrenLayer(engine::Transform& t, int layer);

    int currentIndex = 0;
    engine::Ref<engine::GameObject> currentInstance;
    engine::Vec3 centerPosition;
    engine::Quat centerRotation = engine::Quat::Identity();
    bool isSwapping = false;
    engine::Vec2 pointerDownPos;
    bool pointerIsDown = false;
    bool swipeConsumed = false;
    bool duplicate = false;  // another carousel was alive at creation
};
