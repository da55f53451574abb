#pragma once
// The mound below an entrance, with its opening clip and lid.
#include "engine/Animation.h"
#include "world/Hole.h"

class Ground;
class MolehillConnect;

class Molehill : public Hole {
public:
    enum class OpenSpeed : int32_t { Normal = 0, Early = 1, Immediatte = 2 };

    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::Object> hole_lid;
    engine::Handle<Ground> entrance;
    engine::Handle<MolehillConnect> connect;
    bool opened = false;

    void Init(Data* d, Topology* t) override;
    void Show() override;

    // Holds the closed first frame.
    void Close();
    void Open(OpenSpeed speed);
    void SetLidEnabled(bool on);
};
