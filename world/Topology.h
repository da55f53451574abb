#pragma once
// The tunnel world of the map scene: the graph of tunnel nodes with its
// indexes, its set-up from the scene and the store, the node pools, routes and
// the start-node choice of a new dig.
//
// Every position here is a point of the Manager's local space, with which the
// tunnel world's own local space coincides.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/Data.h"
#include "core/Pool.h"
#include "core/Updater.h"
#include "core/Utils.h"
#include "engine/Handle.h"
#include "engine/SlotDictionary.h"
#include "town/Item.h"
#include "world/Indoor.h"
#include "world/Leaf.h"
#include "world/Molehill.h"
#include "world/Node.h"
#include "world/Route.h"
#include "world/Territory.h"

class Car;
class Human;
class Manager;
class Mole;
class Train;
class Hole;
class Ground;
class Hindrance;
class Obstacles;
class Popup;
class Territory;
class TouchEvent;

class Topology : public Updater {
public:
    struct NodeUnit;

    // Scratch of the route search, one per unit.
    struct Prepare {
        bool done = false;
        float cost = -1.0f;  // -1: not reached
        NodeUnit* prev = nullptr;
        int order = 0;  // the unit's place in the enumeration of `nodes`
        void Init() {
            done = false;
            cost = -1.0f;
            prev = nullptr;
        }
    };

    // One entry of the graph: the node's record (the state's own object), its
    // scene object (empty until shown) and a circle of radius 2 around the
    // record's position, made once.
    struct NodeUnit {
        Data::NodeData* data = nullptr;
        engine::Handle<Hole> node;
        Utils::Circle circle;
        Prepare prepare;

        bool gone = false;        // removed from the graph; `data` then reads `last`
        Data::NodeData last;      // a blank record for a removed unit

        NodeUnit(Data::NodeData* record, Hole* obj) : data(record), node(obj) {}
        void SetCircle() { circle = Utils::Circle(data->pos, 2.0f); }
        int id() const { return data->id; }
        Node::Type type() const { return static_cast<Node::Type>(data->type); }
        engine::Vec2 pos() const { return data->pos; }
    };
    using Unit = std::shared_ptr<NodeUnit>;
    using Dictionary = engine::SlotDictionary<int, Unit>;

    // ---- World constants ----------------------------------------------------
    static constexpr float Top = 8.0f, Bottom = -166.0f, Left = -290.0f, Right = 430.0f;
    static constexpr int HashKey = 5;
    // A finite place inside the world's edges; stored records outside are damaged.
    static bool InBounds(engine::Vec2 pos);
    static constexpr int MapHashX = 145, MapHashY = 35;
    static constexpr std::array<float, 5> Depth{-23.5f, -43.1f, -61.08f, -82.0f, -123.0f};
    static constexpr std::array<int, 6> DepthLevel{0, 5, 8, 13, 17, 24};
    static constexpr int DepthMax = 6;
    static constexpr float NearestHoleDis = 2.0f;
    static constexpr float HoleSafeDis = 0.3f;
    static constexpr float TouchTime = 0.6f;
    static constexpr float TouchDis = 20.0f;
    static constexpr float RemoveLimit = 2.0f;
    static constexpr float UntouchedArrowTime = 60.0f;
    static constexpr std::array<int, 5> NodeTypeToCategoryId{0, 0, 0, 1, 2};
    static constexpr std::array<const char*, 3> HolePrefabNames{"hole", "hole_molehill", "hole_molehill_connect"};
    static constexpr int WarpCount = 11;

    static engine::Handle<Topology> instance;
    static Topology* Instance() { return instance.get(); }

    // ---- Fields ---------------------------------------------------------------
    Manager* m = nullptr;
    engine::Handle<engine::Object> manager_obj;
    Data* data = nullptr;
    engine::Handle<Mole> mole;
    Data::Area::Type area = Data::Area::Type::SeasideTown;
    Data::Area* area_data = nullptr;
    // Parents of the node objects; pooled objects go under HoleHolder.
    engine::Handle<engine::Object> GroundHolder, IndoorHolder, HoleHolder;
    static std::array<Pool, 6> pools;

    std::vector<engine::Handle<Territory>> territories;  // by Territory::Type
    std::vector<engine::Handle<Obstacles>> obstacles;
    std::vector<engine::Handle<engine::Object>> warps;  // by Data::WarpData::Type
    Route::Hash routes;
    std::vector<engine::Handle<TouchEvent>> touch_grounds, touch_undergrounds;
    std::vector<engine::Handle<Car>> cars;  // set in the scene
    engine::Handle<Train> train;            // set in the scene
    std::vector<engine::Handle<Human>> humans;
    int64_t touch_time = 0;
    engine::Vec2 touch_pos;

    Dictionary nodes, free_stop_nodes, grounds, entrances, molehills, molehill_connects, holes;
    std::array<Dictionary, Indoor::AreaCount> indoors;
    int hole_count = 0;
    std::unordered_set<int> approach_hash;

    // Scene fields: "area", "GroundHolder", "IndoorHolder", "HoleHolder", "cars", "train".
    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    // ---- Set-up ----------------------------------------------------------------
    // Makes the node pools (once per start of the map scene).
    static void Init();
    // Builds the world from the scene and the store.
    void Init(Manager* manager);
    // The same with the Manager's parts: the state, the mole and the Manager's
    // object (parent of "Obstacles").
    void Init(Data* d, Mole* ml, engine::Object* manager_obj);
    // The field step.
    void DoUpdate();
    void InitNodeUnit();
    void RestoreNode(Hole* node, const Data::NodeData& record);
    void RestoreEdge(Hole* node, Data::NodeData& record);
    Hole* ShowNode(Data::NodeData& record);
    void InitLinkIndoor();
    void InitTouch(std::vector<engine::Handle<TouchEvent>>& list, const std::string& prefix,
                   void (Topology::*callback)(TouchEvent*));
    void ConnectIndoor(Hole* node, Indoor* indoor);
    void UnconnectIndoor(Hole* node, Indoor* indoor);
    bool OpenMolehill(int node_id, Molehill::OpenSpeed speed);

    // Touch areas: press on any area, release on a ground or soil area.
    void OnTouch(TouchEvent* touch);
    void OnTouchGround(TouchEvent* touch);
    void OnTouchUnderground(TouchEvent* touch);
    // A release short and near enough to its press, while the mole runs and
    // screen mode is off.
    bool ChkTouch(engine::Vec2 world_pos);
    // What a tap means; run again later for a tap held during a turn.
    void DoTouchGround(engine::Vec2 world_pos);
    void DoTouchUnderground(engine::Vec2 world_pos);

    // ---- Tap target searches ------------------------------------------------------
    bool IsOpenEntrance(engine::Vec2 pos) const;
    void OnTouchGroundNode(engine::Vec2 pos);
    NodeUnit* GetEntranceCandicate(engine::Vec2 pos, bool chk_same_node);
    bool ChkNearEntrance(const NodeUnit* unit, engine::Vec2 pos) const;
    NodeUnit* GetNearesGround(engine::Vec2 pos) const;
    Obstacles* ChkTouchObstacles(engine::Vec2 pos, engine::Vec2& collision_pos) const;
    bool OnTouchItem(engine::Vec2 pos);
    bool OnTouchHole(engine::Vec2 pos);
    NodeUnit* GetNearestHole(engine::Vec2 pos, float margin, float limit_dis) const;
    NodeUnit* FindCollidedNode(engine::Vec2 from, engine::Vec2 to);
    bool OnTouchIndoor(Indoor::Area a, engine::Vec2 pos);
    NodeUnit* GetNearestIndoor(Indoor::Area a, engine::Vec2 pos, float limit_dis) const;
    std::vector<NodeUnit*> entrance_candicates, collided_nodes;

    // ---- Lookups ---------------------------------------------------------------
    NodeUnit* Get(int node_id) const { return Get(nodes, node_id); }
    static NodeUnit* Get(const Dictionary& dict, int node_id) {
        const Unit* u = dict.Find(node_id);
        return u ? u->get() : nullptr;
    }
    Hole* GetNode(int id) const;
    engine::Vec2 GetNodePos(int id) const;
    // The first neighbour of `hole`, in edge order, with a unit of kind `type`
    // and an id not in `ignore_nodes`; its object may be empty.
    Hole* GetEdgeNode(Hole* hole, Node::Type type, const std::vector<int>& ignore_nodes = {}) const;
    // Direction between two records' positions, whole degrees; -1 when one is missing.
    int Angle(int a, int b) const;
    engine::Vec2 LocalPos(Mole* mole) const;
    engine::Vec2 LocalPos(engine::Object* obj) const;
    NodeUnit* GetRandomGround() const;
    NodeUnit* GetRandomIndoor(Indoor::Area a) const;

    // ---- Node objects ----------------------------------------------------------
    // A ready object of a dug kind from its pool; a new id from the free-id list
    // when `id` is -1. Not yet in the graph.
    Hole* CreateNode(Node::Type type, int id);
    // The pools' factory: a copy of the kind's template under the tunnel world.
    Hole* Create(Node::Type type);
    static void SetNodeName(Hole* node, Node::Type type);

    // ---- Filing ------------------------------------------------------------------
    // A new unit filed by kind (and as a free stop); null for a ground or indoor
    // record without its scene object. The caller adds it to `nodes` (and `holes`).
    Unit SetNodeUnit(Data::NodeData* record, Hole* node);
    bool CanFreeStop(const NodeUnit* unit) const;
    void AddNodeUnit(const Unit& unit);
    void AddGroundNode(const Unit& unit) { grounds.Add(unit->id(), unit); }
    void SetEntranceNode(const Unit& unit) { entrances.Add(unit->id(), unit); }
    void SetMolehillNode(const Unit& unit) { molehills.Add(unit->id(), unit); }
    void SetMolehillConnectNode(const Unit& unit) { molehill_connects.Add(unit->id(), unit); }
    void AddIndoorNode(Indoor::Area a, const Unit& unit);
    void AddFreeStopNode(const Unit& unit) { free_stop_nodes.Add(unit->id(), unit); }
    void RemoveNodeUnit(Node::Type type, const NodeUnit* unit);
    void RemoveGroundNode(int id) { grounds.Remove(id); }
    void RemoveEntranceNode(int id) { entrances.Remove(id); }
    void RemoveMolehillNode(int id) { molehills.Remove(id); }
    void RemoveMolehillConnectNode(int id) { molehill_connects.Remove(id); }
    void RemoveFreeStopNode(const NodeUnit* unit) { if (unit) free_stop_nodes.Remove(unit->id()); }
    void RemoveFreeStopNode(int node_id) { free_stop_nodes.Remove(node_id); }
    Unit Share(const NodeUnit* unit) const;

    // ---- Adding, unlinking, releasing ----------------------------------------------
    // Records and saves the node, files its unit, clears the route cache and shows it.
    NodeUnit* AddNode(Hole* node);
    NodeUnit* AddHole(Hole* node);
    void AddHole(const Unit& unit) { holes.Add(unit->id(), unit); }
    // Removes the links back to the unit from its neighbours (saving them).
    void RemoveEdge(NodeUnit* unit);
    void RemoveEdge(NodeUnit* unit, int edge_id);
    // Returns the unit's object to its pool; the record and the unit stay.
    void ReleaseNode(NodeUnit* unit);

    // ---- Routes --------------------------------------------------------------------
    // The cached route (computed on a miss), its cursor at 0; a route from a node
    // to itself is new each time and not cached.
    std::shared_ptr<Route> GetRoute(int start, int end);
    // A new route by the search, outside the cache.
    std::shared_ptr<Route> SetRoute(int start, int end);
    // The same search selecting by a pass over every unit (the reference the
    // heap must match).
    std::shared_ptr<Route> SetRouteLinear(int start, int end);
    void ClearRoute() { routes.Clear(); }
    const Dictionary& GetRandomNodes() const;
    int GetRandomNodeId() const;
    // The node of the next-to-last entry (of the only one); null for an empty route.
    Hole* GetOneBeforeNode(const Route& route) const;

    // ---- Start nodes and collision tests ---------------------------------------------
    int SelectNearestNode(engine::Vec2 pos, bool ignore_obstacles);
    int SelectNearestNodeIndoor(engine::Vec2 pos, float target_dis) const;
    Hole* IsCollisionNode(engine::Vec2 a, engine::Vec2 b, int current) const;
    bool ChkApproach(engine::Vec2 pos, Hole* excluded_node);
    bool ChkAlone(const NodeUnit* unit) const;
    bool ExistEdge(int target, const NodeUnit* unit, int hop) const;
    // True when no obstacle crosses the line from the unit to target_pos.
    bool ChkCollision(const NodeUnit* unit, engine::Vec2 target_pos, engine::Vec2& collision_pos) const;
    // Dissolving a junction for a new dig (branch junctions); false keeps the node out.
    bool CleanBranch(NodeUnit* nearest_node, int cardinal_node);
    bool CleanBranch(NodeUnit* nearest_node);

    // ---- Map grid and depth ----------------------------------------------------------
    static void GetHash(engine::Vec2 pos, int& hash_x, int& hash_y);
    static engine::Vec2 ReverseByHash(int hash_x, int hash_y);
    static engine::Vec2 GetMapPer(engine::Vec2 pos);
    static int GetDepth(engine::Vec2 pos);
    // Whether the nail level may dig at `pos`; gives the band's level and its top.
    bool CanDig(engine::Vec2 pos, int& nail_level, float& depth_pos) const;
    // Whether the circle overlaps an obstacle, with the obstacle's nearest point.
    bool IsOverlapObstacles(const Utils::Circle& circle, engine::Vec2& nearest_pos) const;

    // ---- Tunnel cap, node removal and clean-up ------------------------------------------
    static constexpr int CapMin = 5;
    static constexpr float UnknownHoleRemoveTime = 5.0f;
    float elapsed_time = 0.0f;
    float unknown_hole_remove_time = 0.0f;
    // Candidates are held shared: a removal may take others of the list with it.
    std::vector<Unit> remove_holes, prior_remove_holes;
    std::unordered_set<int> removed, near_ground_hash;
    std::vector<int> near_ground_order;  // near_ground_hash in the order collected
    // The distance order of the cap: nearest to the mole first.
    struct yComper {
        const Topology* t = nullptr;
        int Compare(const NodeUnit* a, const NodeUnit* b) const;
    };
    yComper comper;
    // Asks the cap to check in the next field frame.
    void Flush() { elapsed_time = RemoveLimit; }
    // One check of the cap.
    void RemoveHole(bool remove_triangle);
    bool IsAvailableRemove(const NodeUnit* unit, bool remove_triangle) const;
    bool IsPriorityRemove(const NodeUnit* unit) const;
    bool ChkNodeStable(const NodeUnit* unit) const;
    bool ChkDeived(const NodeUnit* unit) const;
    bool ChkTriangle(const NodeUnit* unit) const;
    // Removes one node, closing its molehill when it belongs to one.
    void RemoveHole(NodeUnit* unit, bool force);
    // Removes exactly this node, repairing its junction.
    void DoRemoveHole(NodeUnit* unit);
    // Closes the entrance's molehill and makes it plain ground again.
    void SetEntranceToGround(NodeUnit* entrance);
    bool RemoveHoleNearGround(NodeUnit* unit, int hop);
    void SetEffectCollapse(engine::Vec2 pos);
    // Removes the dug nodes reachable from a node, deepest first.
    void RemoveHoleAll(int node_id, bool first_time);
    // Returns hole objects outside the graph to their pool (all with `force`).
    void CleanupUnknownHoles(bool force);
    void CleanupHoleAll();
    void Cleanup();
    // Junction repairs.
    void UnsetCardinal(NodeUnit* cardinal_node);
    void UnsetBranch(NodeUnit* cardinal_node);
    void ConnectDerived(NodeUnit* unit);
    void ClearBranch(NodeUnit* unit);
    bool IsAvailableMoleRemove(NodeUnit* unit);
    // Copies the object into its record and saves it.
    void SaveNode(Hole* h);
    // A passage made from its own template below the hole container, with a new
    // id and counted as dug, not yet in the graph; null when none can be made.
    Hole* LoadPassage(const std::string& path);
    // Links `from` to `to` on `from`'s side and writes `from`'s record.
    void Link(NodeUnit* from, NodeUnit* to);

    // ---- Surface: entrances, molehills, path samples -------------------------------------
    // The molehill path read for the current crossing; null when none is held.
    std::shared_ptr<class Nest> sample;
    // Turns the candidate ground node into an entrance with a new molehill and
    // connector below it, the surface kept walkable past it; gives the molehill,
    // null when the candidate cannot become one.
    Molehill* SelectEntranceCandicate(NodeUnit* candidate);
    // Makes the molehill (1 below) and its connector (2 below) of an entrance.
    Molehill* AddMolehill(Hole* entrance);
    // Undoes SelectEntranceCandicate: no molehill or connector is left behind.
    void UnsetEntranceCandicate(NodeUnit* candidate, Molehill* molehill);
    // Reads the path template 1 below the molehill's connector, dropping the one held.
    void ReadSampleMolehillHole(Hole* molehill);
    // The current path point; null when none is left.
    Hole* GetSample() const;
    void RemoveSampleTop();
    void ReleaseSample();

    // ---- Leaves of the ground nodes ------------------------------------------------------
    std::vector<Leaf::Meta> leaf_meta;
    void AddLeafMeta(const Leaf::Meta& meta) { leaf_meta.push_back(meta); }
    std::vector<Leaf::Meta> GetLeafMeta(int node_id) const;
    void RemoveLeafMeta(int node_id);

    // ---- Items in the world----------------------------------------
    static constexpr int ItemPosTries = 100;
    static constexpr float WarpSafeDistance = 5.0f;
    static constexpr std::array<float, 3> OpeningRange{20.0f, 35.0f, 50.0f};
    std::vector<engine::Handle<Item>> items;   // on the map, in creation order
    std::vector<Data::ItemData*> map_items;    // records of the items put on the map
    std::vector<Item::Type> lost_items;        // placements that failed, to retry
    Utils::Circle chk_item_circle{{0.0f, 0.0f}, 1.0f};

    // Places every item whose turn has come.
    void SetItemPosAll();
    // A progress flag was set: places the items that wait for it.
    void TriggerKey(Data::Key key);
    // Places one item; true when it needs no placing or was placed. A failed
    // placement joins lost_items when `ignore_lost_item`.
    bool SetItemPos(Item::Type type, bool ignore_lost_item);
    // Whether the item may lie at `pos`; acorns too near an accepted point go.
    bool ChkItemPos(Item::Type type, engine::Vec2 pos);
    // Puts the item's object on the map at `pos`, storing the position when new.
    Item* AppearItem(Item::Type type, engine::Vec2 pos);
    // Puts an item the player passed on back at its place, untouchable for a while.
    void ReappearItem(Item::Type type);
    // Retries the items whose placement failed.
    void SetLostItems();
    engine::Vec2 GetItemPos(Item::Type type) const;
    // The first touchable item within reach of the mole's centre or beak; null for none.
    Item* ContactItem();
    // Takes an item's object off the map.
    void RemoveItem(Item* p);
    void RemoveItem(Item::Type type);
    // The item's object on the map, if any.
    Item* GetItem(Item::Type type) const;
    // Whether `pos` lies near the marker of a warp not yet found.
    bool IsOverlapWarp(engine::Vec2 pos) const;
    // The territory object of a kind; null when the scene has none.
    Territory* GetTerritory(Territory::Type type) const;

    // ---- Warps, hindrances, map cells and districts------------------------------
    // The hindrances still closed, in scene order.
    std::vector<engine::Handle<Hindrance>> hindrances;
    // Whether an indoor area has an entrance popup; with `open`, its first popup
    // also opens the area's emergency holes. Set by the popups; none refuses
    // every indoor warp.
    std::function<bool(Indoor::Area area, bool open)> indoor_warp_popup;
    // Set-up: the Manager's (else the tunnel world's) child "Hindrance"; the open
    // ones are removed, the others set up. Their shapes join `obstacles`.
    void InitHindrance();
    // The warp marker the mole touches (hidden at once), or None.
    Data::WarpData::Type ContactWarp();
    // Clears the tunnels and puts the mole on the warp place; false when refused.
    bool Warp(Data::WarpData::Type type);
    // Opens every hindrance whose condition now holds, with the spots it guarded.
    void SetHindrance();
    // The condition panel of the hindrance whose circle holds the mole's beak.
    void MonitorHindrance();
    void RemoveOstacles(Obstacles* p);

    // ---- Entrance popups and indoor areas --------------------------------------------------
    std::vector<engine::Handle<Popup>> popup_list;
    // Sets up every popup under the Manager's child "Popup".
    void InitPopup();
    // The popups whose indoor node exists and lies in the area, in list order.
    std::vector<Popup*> GetPopup(Indoor::Area a) const;
    // Shows or hides every popup for where the mole stands.
    void SetPopupEnabled();
    // For a warp into an indoor area: whether the area has a popup; with `open`,
    // its first popup opens the exits at the area's other entrances.
    bool IndoorWarpPopup(Indoor::Area a, bool open);

private:
    NodeUnit* EntranceOf(const Molehill* molehill) const;
    bool Consents(const NodeUnit* unit) const;
    // A molehill whose entrance is gone: its connector and itself as plain nodes.
    void RemoveMolehillPlain(NodeUnit* connector, Molehill* molehill);
    void WriteMarks(NodeUnit* unit, Data::Branch branch, int cardinal, bool* free_stop);
    // Drops duplicated and self neighbours and one-sided links of the records,
    // saving what it repairs.
    void RepairLinks();
    // A record whose kind cannot be that of its scene object: put back to the
    // scene's kind and place; true when repaired.
    bool RepairKind(Data::NodeData& record, Hole* node);
    Mole* GetMole() const { return mole.get(); }
    NodeUnit* MoleNode() const;

    struct HeapEntry {
        float cost;
        int order;
        NodeUnit* unit;
    };
    std::vector<HeapEntry> route_heap_;
    std::vector<NodeUnit*> route_units_;
};
