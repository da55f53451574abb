#pragma once
// The title logo: the logo of one language fades in and its wave breathes.
#include <vector>

#include "core/Data.h"
#include "engine/Components.h"
#include "engine/Handle.h"

class Title : public engine::Component {
public:
    static inline const char* SinWave = "_SinWave";
    Data::Lang lang = Data::Lang::Ja;
    std::vector<engine::Handle<engine::SpriteRenderer>> title;
    engine::Handle<engine::SpriteRenderer> title_sub;
    engine::Material* m_0 = nullptr;
    engine::Material* m_1 = nullptr;
    float value = 0.0f;
    float per = 0.0f;
    bool backward = false;

    void Fields(engine::FieldVisitor& v) override;
    void Init();
    void OnAwake() override;
    void OnUpdate() override;

private:
    engine::SpriteRenderer* Logo();
};
