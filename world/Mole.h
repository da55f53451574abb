#pragma once
// The mole of the map scene: the per-frame state machine (stay, walk, dig,
// sleep), the errands that taps give it, its body rig with turns, mirroring and
// clothes, its markers and sounds, and its set-up and restore from the store.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AnimationManager.h"
#include "engine/Animation.h"
#include "engine/Components.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "texts/TextAsset.h"
#include "town/Item.h"
#include "world/Explore.h"
#include "world/Mobile.h"
#include "world/MoleParts.h"
#include "world/Route.h"
#include "world/Topology.h"

class EffectBonus;
class Hole;
class Hungry;
class Indoor;
class Molehill;
class Node;
class Sound;

class Mole : public Mobile {
public:
    enum class State : int32_t { None = -1, Stay = 0, Move, Digging, Sleeping, Max };
    enum class Mode : int32_t {
        None = -1, Free = 0, Exploring, CreateEntranceUnderground, GoToUnderground,
        CreateEntranceGround, GoToGround, EnterIndoor, ExitIndoor, Max
    };
    enum class Rotate : int32_t { None = -1, Vertical = 0, Horizontal = 1 };
    static const char* ModeName(Mode m);
    static const char* RotateName(Rotate r);

    static constexpr engine::Vec3 ScaleR{-1.0f, 1.0f, 1.0f};
    static constexpr engine::Vec3 ScaleL{-1.0f, -1.0f, 1.0f};
    static constexpr std::array<const char*, 2> AnimRotate{"mole_rotate_vertical", "mole_rotate_horizontal"};
    static constexpr std::array<float, 2> RotateSpeedMax{1.3f, 1.0f};

    static Mole* instance;
    // Whether the store's writes are held back by an errand under way.
    bool OwnsHeldWrites() const { return deter_owned; }

    // ---- State machine ----------------------------------------------------
    bool running = false;
    Mode mode = Mode::Free;
    State state = State::None;
    Rotate rotate = Rotate::None;
    engine::Vec3 after_scale{-1.0f, 1.0f, 1.0f};
    int after_angle = -1;
    std::vector<MoleParts*> mole_parts;    // index = MoleParts::Type
    std::vector<MoleParts*> motion_parts;  // the parts with their own clips
    engine::Handle<Hole> node, prev_node, next_node, after_next_node, after_next_next_node, before_prev_node;
    engine::Handle<Hole> digging_node;
    engine::Handle<Molehill> prepare_molehill;
    engine::Handle<Topology> topology;
    std::shared_ptr<Route> route = std::make_shared<Route>();
    Explore explore;
    std::array<engine::Handle<Sound>, 2> sounds;  // [0] voice, [1] digging
    engine::Handle<engine::Animation> anim;
    AnimationManager::AnimationData* anim_data = nullptr;
    bool rotate_wrapped = false;
    bool rotate_on_stable = false;
    engine::Vec2 called_pos{};
    engine::Handle<Hungry> hungry;
    engine::Handle<EffectBonus> effect_note, effect_speedup;
    Utils::Circle circle;
    engine::Handle<Indoor> connect_indoor;
    bool crash = false;
    bool escalator = false;
    std::vector<Topology::NodeUnit*> collided_nodes;
    std::function<void()> reserved_touch_cb;
    bool pause = false;
    std::array<bool, MoleParts::TypeCount> PauseParts{};

    // ---- Clothes renderers ---------------------------------------------------
    engine::Handle<engine::SpriteRenderer> head_clothes, body_clothes, body_clothes_rear, hip_clothes,
        stomach_clothes, foot_clothes, arm_upper_clothes, arm_clothes_L, arm_clothes_R;

    // ---- Markers -------------------------------------------------------------
    engine::Handle<engine::Object> effect_target, effect_via, effect_speech_balloon, effect_speech_balloon_parts;
    std::array<engine::Handle<engine::ParticleSystem>, 2> effect_dig;
    engine::RoutineId via_pulse{};

    // ---- Set-up, restore, reset ------------------------------------------------
    void Init(Manager* m) override;
    void OnDestroy() override;
    bool OnClipEvent(const std::string& name, int arg) override;
    void NodeSetup(int node_id);
    void InitNode();
    void Cleanup() { Cleanup(-1); }
    void Cleanup(int node_id);

    // ---- Frame step and walking ------------------------------------------------
    void _Update() override;
    float GetBaseSpeed() override;
    void SetStay(int min, int max);
    void SelectMode();
    void SetMode(Mode m) { mode = m; }
    void SetState(State s) { state = s; }
    void SetRotate(Rotate r) { rotate = r; }
    void SetEnabled(bool on) { running = on; }
    void SetNode(Hole* n);
    void SetNextNode(Hole* n);
    void SetAfterNextNode(const Route& r, int i);
    void SetBeforePrevNode(const Route& r, int i);
    Hole* RouteNode(int i) const;
    bool ExistRouteNode(int node_id) const;
    bool CanMove() const;
    void ForceStop();
    bool SetMove(int node_id, engine::Vec2 target_pos);
    void OnStay();
    void OnMove();
    void OnArrived();
    void SetBehaviourOnStay();
    void SetBehaviourOnMove();
    void ClearDig();
    void DataFlush();
    int GetAngle(engine::Object* t) const;
    int GetAngle() const { return GetAngle(transform()); }

    // ---- Errands ---------------------------------------------------------------
    bool TargetNode(int node_id);
    void TargetItem(Item::Type type, engine::Vec2 pos);
    int SetExploreItem(bool force_reset);
    bool TargetDig(engine::Vec2 pos);
    bool StartDig(engine::Vec2 pos, int start_node_id, Explore::Purpose purpose);
    bool TargetEntranceUnderground(engine::Vec2 pos, Topology::NodeUnit* entrance_candicate);
    bool TargetEntranceGround(engine::Vec2 pos, Topology::NodeUnit* entrance_candicate);
    bool TargetEnterIndoor(engine::Vec2 pos, Indoor* indoor);
    bool TargetExitIndoor(int node_id);
    bool TargetEscalator(int node_id);
    // Switches off the deferred writes an errand switched on, if it did.
    void EndErrandDeter();

    // ---- Digging ---------------------------------------------------------------------
    static constexpr int BranchDelta = 70;
    // A steered segment from `current`, arriving from `prev`; true when started.
    bool SetDigging(Hole* current, Hole* prev);
    // A segment with given ends.
    bool SetDigging(engine::Vec2 from, engine::Vec2 to, int from_angle, int to_angle);
    // One frame of digging; true when this frame ended the digging step.
    bool OnDigging();
    void OnCompletedDigging();
    // What the mole does after each finished segment.
    void SetBehaviourOnDigging();
    void DoDigAfterMoved(bool chk_approach);
    // A side branch at the current node, on the destination's side.
    bool SetBranch(bool chk_approach);
    bool SetBranchDigging(Hole* branch, int branch_angle, engine::Vec2 branch_pos);
    // Joins the current node to the neighbours of the nearest node within 1.5.
    void ConnectDig();
    // Whether the spot 1 unit ahead of the mole toward `target_pos` overlaps an obstacle.
    bool ChkObstacles(engine::Vec2 start_pos, engine::Vec2 target_pos, engine::Vec2& nearest_pos);

    // ---- Findings: items and bonuses ------------------------------------------------------
    // Takes the bonus lying on a node at the mole's head or under it.
    void FindBonus();
    // Opens the item-found sequence for an item the mole touches.
    void FindItem();
    // The ability, daily-bonus and more-acorns tutorials, each once.
    void HelpParameterOrBonus();
    // On the way through an entrance or into or out of an indoor area, where an
    // item-found screen would cut the errand in half.
    bool InCrossing() const;
    // An item touched during a crossing, found when the crossing is over.
    engine::Handle<Item> waiting_item;

    // ---- Findings: warps, map cells, districts, the road -------------------------------------
    // Each reaction waits while an overlay is up; it is not queued.
    void FindWarp();
    // Marks the map cells of the mole, its beak and its hip.
    void SetMap();
    void SetMap(engine::Vec2 pos);
    void SetInvasion();
    void AttentionRoad();
    void HelpNearestNode();
    void UnlockMap();
    // A road car caught the mole: 2 s of standing, stomach 10 (1 at 10 or less).
    void CrashCar();
    // The item screen, a message, the iris or the sleeping screen is up.
    static bool ChkOverlay();

    // ---- Acorns --------------------------------------------------------------------
    // Eats an acorn at the beak or the head and shows its bonus; the first time,
    // the acorn help follows.
    void FindAcorn();

    // ---- Tunnel cap consent ------------------------------------------------------------
    // Whether the mole can do without the node.
    bool IsAvailableRemoveNode(const Topology::NodeUnit* unit) const;
    static bool ChkNode(const Node* n, int node_id);
    // Moves the remembered nodes off the node; false for the current node.
    bool IsAvailableRemoveNodeForce(const Topology::NodeUnit* unit);

    // ---- Surface crossings ----------------------------------------------------------------

    // ---- Indoor areas ------------------------------------------------------------------------
    // Whether the node is a passage, the only kind joined to an indoor area.
    bool CanJoinIndoor(int node_id) const;
    // Joins the passage to the indoor node and walks to it; when the walk cannot
    // start, the join is undone and the answer is false.
    bool JoinIndoor(Hole* passage, Indoor* indoor, engine::Vec2 target_pos);

    // ---- Body rig --------------------------------------------------------------------
    MoleParts* Parts(MoleParts::Type t) const;
    void Play(MoleParts::Type t, MoleParts::Motion::Type m, float speed, float normalized_time);
    void SetBodyAngle(float z);
    void CleanupParts();
    void SetPartsRotate(MoleParts::Type t, float angle);
    void SetContentsRotate(Hole* h);
    static bool IsVerticalAngle(float angle);
    float GetNodePer(Node* next) const;
    void SetBodyRotate(Node* current, Node* next, Node* prev);
    void SetRotate(MoleParts* parts, Node* prev, Node* current, Node* next, float per, float min, float max);
    bool SetScale(int angle, Node* next, Node* after_next);
    // On an indoor node, a step of `angle` that is not vertical takes the
    // mirroring SetScale chose at once (indoors there is no vertical turn).
    void MirrorIndoors(int angle);
    static engine::Vec3 DecideScaleForCurve(engine::Vec3 current, int angle, int next_angle);
    void ForceRotateHorizontal(int angle, engine::Vec2 next_pos);
    bool DoRotate(bool immediatly);
    void SetClothes();
    void SetRotateClothes(int index);
    void SetDiggingPose();
    void SetSleeping();
    void PauseBody();
    void ResumeBody();
    // The mole of the map scene, if any.
    static void Pause();
    static void Resume();

    // ---- Markers, hints and sounds ---------------------------------------------------
    void SetPoint(bool active, engine::Vec2 pos);
    bool HasPoint() const;
    engine::Vec2 GetPointPos(engine::Vec2 pos, int node_id) const;
    void SetCalled(engine::Vec2 pos) { called_pos = pos; }
    void UnsetCalled() { called_pos = {}; }
    static engine::Vec2 GetTouchPos();
    void SetTargetPredict();
    void SetSituation(TextAsset::Situation situation, int node_id);
    void UnsetSituation();
    void SetFinger();
    void SoundMove(int per);
    void SoundCry();
    void SoundDigging();

protected:
    // Parts of the rig under this object, sorted by type, each set up.
    void SetupParts();
    // The clothes layers of the rig under "contents", by name.
    void FindClothesLayers();
    engine::Vec2 LocalPos() const { return transform()->localPosition().xy(); }
    void PlaceOnNode();
    void ClearRoute() { route = std::make_shared<Route>(); }
    // Ends an entrance or indoor errand that is dropped before its end.
    void DropErrand();
    void PlayWalk();

    // Steps 4-6 of a segment start: the depth test at `test_pos`, then a new
    // passage node handed to `start`.
    bool StartSegment(engine::Vec2 test_pos, const std::function<void(Hole*)>& start);
    // Ends a dig errand where it stands: mode Free, no goal, marker and balloon hidden.
    void FinishDig(int min, int max);

    bool deter_owned = false;  // deferred writes switched on by the current errand
};
