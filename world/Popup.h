#pragma once
// The bobbing icon at an entrance of an indoor area. It shows while the mole is
// close to the entrance on the matching side; a tap sends the mole in or out
// through that entrance, or opens the condition panel while the area is closed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Updater.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "town/Hindrance.h"
#include "world/Indoor.h"
#include "world/Node.h"

class Data;
class Ground;
class Hole;
class Mole;
class Topology;

class Popup : public Updater {
public:
    enum class Type : int32_t {
        None = -1,
        Basement = 0,
        Sewer,
        Cave_0,
        Cave_1,
        Cave_2,
        Cave_3,
        ParkingBasement,
        StoreBasementL,
        StoreBasementR,
        SubwayStair,
        Subway,
        EscalatorLower,
        EscalatorUpper,
        Max
    };
    static constexpr int TypeCount = static_cast<int>(Type::Max);
    // How close the mole must stand for the icon to show.
    static constexpr float ShowDistance = 4.0f;
    // Height and duration of one leg of the bobbing.
    static constexpr float BobHeight = 0.1f;
    static constexpr float BobTime = 0.5f;

    // The indoor area and the kind of outside node of types Basement..Subway;
    // None for the escalator ends.
    static Indoor::Area AreaOf(Type t);
    static Node::Type OutsideKindOf(Type t);

    Type type = Type::None;
    Data* data = nullptr;
    Topology* topology = nullptr;
    engine::Handle<engine::SpriteRenderer> icon;
    engine::Vec2 default_pos{};
    // The spot the mole digs toward when it enters from a tunnel.
    engine::Vec2 target{};
    // The indoor node behind this entrance.
    engine::Handle<Indoor> connect_node;
    // Template of the passage node that opens an exit here; empty for none.
    std::string emergency_hole;
    // For an entrance over the ground, the ground node in front of it.
    engine::Handle<Ground> ground_node;
    // The hindrance that keeps the area closed.
    Hindrance::Type hindrance = Hindrance::Type::None;

    // The exits of the area being left; scratch shared by every popup.
    static std::vector<Hole*> hole_targets;
    // Opens the condition panel of a closed area's hindrance (the panel's owner
    // installs it); the tap does nothing more while the area is closed.
    static std::function<void(Hindrance::Type)> show_cond;

    // Scene fields: "popup_type", "target", "connect_node", "emergency_hole",
    // "ground_node", "hindrance".
    void Fields(engine::FieldVisitor& v) override;

    void Init(Data* d, Topology* t);
    using engine::Component::SetEnabled;
    // Shows (bobbing) or hides the icon for where the mole stands.
    void SetEnabled();
    bool IsEnabled() const;
    bool IsEnabled(Indoor::Area area, Node::Type outside_node_type, float dis) const;
    virtual void OnTouch();
    // Fills `hole_targets` with the passages joined to the area the mole is in.
    void SetPassageTargets(Mole* mole);
    // Parts each passage from its indoor node and asks for its removal.
    void UnsetPassageNode(const std::vector<Hole*>& list);
    // Opens an exit at every other entrance of the area that has none.
    void SetEmergencyNode();

protected:
    Mole* GetMole() const;
    // Sends the mole in or out through this entrance for where it stands.
    void Pass();
    bool bobbing_ = false;
};
