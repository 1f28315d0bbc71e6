/// The timed boss encounter: a boss on a platform 30 ahead of the runner that throws pairs of
/// stones for a while and pays 50 coins when it leaves.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

class BossController : public engine::Component {
public:
    static inline engine::Ref<BossController> Instance;

    // 出现间隔
    float bossInterval = 10000;
    // Boss 参数
    float bossDuration = 60;
    float stoneThrowInterval = 1.2f;
    // 石头预制体
    engine::Ref<engine::GameObject> stonePrefab;
    // Boss 音乐
    std::shared_ptr<engine::AudioClip> bossMusic;

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    friend struct BossControllerProbe;
    void StartBoss(float z);
    void ThrowStones(float z);
    void EndBoss(float z);
    void DropGoneStones();

    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> bossInstance;
    engine::Ref<engine::GameObject> bossPlatform;
    engine::Ref<engine::AudioSource> audioSource;
    float nextBossZ = 0;
    float bossTimer = 0;
    float throwTimer = 0;
    bool bossActive = false;
    std::vector<engine::Ref<engine::GameObject>> activeStones;
};
