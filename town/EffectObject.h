#pragma once
// A particle effect placed from a template; removed when its particles stop
// (with a finished callback) or when its parent goes.
#include <array>
#include <functional>
#include <string>

#include "core/Updater.h"
#include "engine/Animation.h"
#include "engine/Handle.h"

class EffectObject : public Updater {
public:
    enum class Type { Paper = 0, Max };
    static const std::array<std::string, static_cast<size_t>(Type::Max)> PrefabNameT;

    engine::Handle<engine::ParticleSystem> ps;
    std::function<void()> finished_cb;

    static EffectObject* ShowObject(engine::Object* t, Type type, int order_in_layer,
                                    std::function<void()> finished_cb);
    void SetOrderInLayerForParticle(int order);
    void SetSortingLayerForParticle(const std::string& layer);
    void SetLoop(bool loop);
    // Loop off, scale back to one, object destroyed; a second call does nothing.
    void Remove();
    bool removed() const { return removed_; }

    void OnDestroy() override;

private:
    bool removed_ = false;
    void OnStopped();
};
