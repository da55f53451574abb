/*
 * Turns tunnel nodes into text records and back, and keeps an area's nodes, free ids, opened map
 * cells, warps and districts in step with the store. A node lives in the area's nodes and, once
 * saved, as one line of fields that ToText writes and ParseNode reads. Setters such as SetNode
 * change the memory first and then write the entry. Opening a map cell can open further ones,
 * through runs read from a JSON file on first use.
 */
#include "core/Data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "core/DataHelpers.h"
#include "core/PlayerPrefs.h"
#include "core/Utils.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Number.h"
#include "engine/Time.h"

// ---- Tunnel nodes ----------------------------------------------------------

std::string Data::NodeData::ToText() const {
    std::string s;
    s.reserve(48 + edges.size() * 6);
    auto add = [&s](const std::string& piece) {
        if (!s.empty()) s.push_back(' ');
        s += piece;
    };
    add(Num(type));
    add(engine::num::FormatFloat(Utils::Ceil3rd(pos.x)));
    add(engine::num::FormatFloat(Utils::Ceil3rd(pos.y)));
    add(can_free_stop ? "1" : "0");
    add(Num(angle));
    add(Num(static_cast<int>(branch)));
    add(Num(cardinal_node));
    add(stable ? "1" : "0");
    add(Num(static_cast<int64_t>(edges.size())));
    for (int e : edges) add(Num(e));
    return s;
}

namespace {
// The records stored for the area: those read, and the damaged ones left as stored.
int StoredCount(const Data::Area& area) {
    size_t n = area.nodes.size();
    // SetNode can give a damaged id a good record, so an id in both sets must count once: nodes 1,
    // 2, 3 with damaged 3 and 7 give 4.
    for (int id : area.damaged) n += area.nodes.contains(id) ? 0 : 1;
    return static_cast<int>(n);
}
}  // namespace

// Lists 0 to Max - 1 in rising order. UseId takes from the front and ReleaseId appends, so a
// released id waits behind the others.
void Data::InitUnused(Area& area_data) {
    area_data.unused.clear();
    for (int id = 0; id < NodeData::Max; ++id) area_data.unused.push_back(id);
}

// Returns -1 both when the area is not found and when the ids are used up.
int Data::UseId(Area::Type a) {
    Area* area = AreaOf(a, "UseId");
    if (!area) return -1;
    if (area->unused.empty()) {
        Utils::Warning("Data::UseId: no free node id left");
        return -1;
    }
    int id = area->unused.front();
    area->unused.pop_front();
    return id;
}

// Takes a known id out of the free list, so the other UseId cannot hand it out. The id comes back
// unchanged even if it was not free.
int Data::UseId(Area::Type a, int id) {
    if (Area* area = AreaOf(a, "UseId")) {
        auto it = std::find(area->unused.begin(), area->unused.end(), id);
        if (it != area->unused.end()) area->unused.erase(it);
    }
    return id;
}

// The id must not be free already: it is appended without a search, and a second release would
// list it twice.
void Data::ReleaseId(Area::Type a, int id) {
    if (Area* area = AreaOf(a, "ReleaseId")) area->unused.push_back(id);
}

// Tells whether a free id is left, not whether some id is in use.
bool Data::ExistId(Area::Type a) const {
    const Area* area = AreaOf(a, "ExistId");
    return area && !area->unused.empty();
}

// Asks the stored keys, not the nodes in memory: AddNode alone does not create an entry.
bool Data::ExistNode(Area::Type a, int node_id) {
    return PlayerPrefs::HasKey(BuildKey(Prefix::NODE, {AreaNo(a), node_id}));
}

// Without a usable entry the result holds just the id and no bonus, so only ok tells it from a
// real record. A repaired record counts as ok, though its key is still reported as damaged.
Data::NodeData Data::ReadNode(Area::Type a, int node_id, bool* ok) {
    if (ok) *ok = false;
    NodeData record;
    record.id = node_id;
    record.bonus = BonusType::None;
    if (!ExistNode(a, node_id)) return record;
    auto fields = GetSplitData(Prefix::NODE, {AreaNo(a), node_id});
    if (!fields) return record;
    std::string why;
    auto parsed = ParseNode(node_id, *fields, &why);
    const std::string key = "NODE_" + Num(AreaNo(a)) + "_" + Num(node_id);
    if (!parsed) {
        Utils::Warning("Data: " + key + " is damaged (" + why + "); the node is left out, its entry kept");
        Damaged(key);
        return record;
    }
    if (!why.empty()) {
        Utils::Warning("Data: " + key + ": " + why);
        Damaged(key);
    }
    if (ok) *ok = true;
    return std::move(*parsed);
}

// On failure why gets the reason; on success it gets a note of what was repaired, or an empty
// text. A bad kind, position or number rejects the record, while an unknown branch or a short
// neighbour list does not.
std::optional<Data::NodeData> Data::ParseNode(int node_id, const std::vector<std::string>& f,
                                              std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<NodeData> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (f.size() < static_cast<size_t>(kNodeFixedFields)) {
        return fail(Num(f.size()) + " fields where at least " + Num(kNodeFixedFields) + " are needed");
    }
    using Index = NodeData::Index;
    auto field = [&f](Index i) -> const std::string& { return f[static_cast<size_t>(i)]; };
    NodeData r;
    r.id = node_id;
    r.bonus = BonusType::None;
    int free_stop = 0, branch = 0, stable = 0, count = 0;
    if (!ParseField(field(Index::Type), r.type)) return fail("kind \"" + field(Index::Type) + "\"");
    if (!InRange(r.type, 0, NodeData::TypeCount)) return fail("kind " + Num(r.type) + " is no node kind");
    if (!ParseFinite(field(Index::PosX), r.pos.x) || !ParseFinite(field(Index::PoxY), r.pos.y)) {
        return fail("position \"" + field(Index::PosX) + " " + field(Index::PoxY) + "\"");
    }
    if (!ParseField(field(Index::FreeStop), free_stop) || !ParseField(field(Index::Angle), r.angle) ||
        !ParseField(field(Index::Branch), branch) || !ParseField(field(Index::Cardinal), r.cardinal_node) ||
        !ParseField(field(Index::Stable), stable) || !ParseField(field(Index::EdgeCount), count)) {
        return fail("a field does not read as a number");
    }
    if (count < 0) return fail("neighbour count " + Num(count));
    r.can_free_stop = free_stop == 1;
    r.stable = stable == 1;
    std::string note;
    if (InRange(branch, -1, 2)) {
        r.branch = static_cast<Data::Branch>(branch);
    } else {
        r.branch = Data::Branch::None;
        note = "branch mark " + Num(branch) + " read as none";
    }
    const size_t listed = f.size() - static_cast<size_t>(kNodeFixedFields);
    // The smaller number wins: a count of 3 with two ids listed keeps two and leaves a note.
    const size_t n = std::min(static_cast<size_t>(count), listed);
    r.edges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        int e = 0;
        if (!ParseField(f[static_cast<size_t>(kNodeFixedFields) + i], e)) return fail("a neighbour id does not read");
        r.edges.push_back(e);
    }
    if (n < static_cast<size_t>(count)) {
        if (!note.empty()) note += "; ";
        note += "count says " + Num(count) + " neighbours but " + Num(n) + " are listed; those are kept";
    }
    if (why) *why = note;
    return r;
}

// Changes memory only; SetNode or SetNodeData must follow to store the record. An existing record
// takes everything from src except its bonus, and a new one starts without a bonus. The pointer
// leads into area.nodes and ends with the record.
Data::NodeData* Data::AddNode(Area::Type a, int node_id, const NodeData& src) {
    Area* area = AreaOf(a, "AddNode");
    if (!area) return nullptr;
    auto [it, added] = area->nodes.try_emplace(node_id, src);
    NodeData& record = it->second;
    if (added) {
        record.bonus = BonusType::None;
    } else {
        Utils::Warning("Data::AddNode: node " + Num(node_id) + " already has a record; refreshed");
        BonusType bonus = record.bonus;
        record = src;
        record.bonus = bonus;
    }
    record.id = node_id;
    return &record;
}

// The bonus in src is ignored: the record keeps its own, or starts with none.
void Data::SetNode(Area::Type a, const NodeData& src) {
    Area* area = AreaOf(a, "SetNode");
    if (!area) return;
    auto it = area->nodes.find(src.id);
    if (it == area->nodes.end()) {
        Utils::Warning("Data::SetNode: node " + Num(src.id) + " had no record; added");
        it = area->nodes.emplace(src.id, src).first;
        it->second.bonus = BonusType::None;
    } else {
        BonusType bonus = it->second.bonus;
        it->second = src;
        it->second.bonus = bonus;
    }
    SetNodeData(a, it->second);
    SetInt(Prefix::NODE_COUNT, StoredCount(*area), {AreaNo(a)});
}

// Writes the text only, so a caller that adds a node must also update area.nodes and the count.
void Data::SetNodeData(Area::Type a, const NodeData& node_data) {
    if (!InRange(AreaNo(a), 0, Area::Count)) {
        Utils::Warning("Data::SetNodeData: no area " + Num(AreaNo(a)) + "; ignored");
        return;
    }
    SetString(Prefix::NODE, node_data.ToText(), {AreaNo(a), node_data.id});
}

// Both sets must lose the id before the count is taken, or a removed entry would still be counted.
// The id is not freed here; that takes ReleaseId.
void Data::RemoveNode(Area::Type a, int node_id) {
    Area* area = AreaOf(a, "RemoveNode");
    if (!area) return;
    area->nodes.erase(node_id);
    area->damaged.erase(node_id);
    RemoveString(Prefix::NODE, {AreaNo(a), node_id});
    SetInt(Prefix::NODE_COUNT, StoredCount(*area), {AreaNo(a)});
}

void Data::SetNodeFreeStop(Area::Type a, int node_id, bool can_free_stop) {
    Area* area = AreaOf(a, "SetNodeFreeStop");
    if (!area) return;
    auto it = area->nodes.find(node_id);
    if (it == area->nodes.end()) {
        Utils::Warning("Data::SetNodeFreeStop: node " + Num(node_id) + " has no record; ignored");
        return;
    }
    it->second.can_free_stop = can_free_stop;
    SetNodeData(a, it->second);
    SetInt(Prefix::NODE_COUNT, StoredCount(*area), {AreaNo(a)});
}

// Pass the record held in area.nodes, not a copy, or memory and store will differ. Every
// occurrence of the id goes, but the neighbour's own list is not touched.
void Data::RemoveNodeEdge(Area::Type a, NodeData& node_data, int remove_node_id) {
    std::erase(node_data.edges, remove_node_id);
    SetNodeData(a, node_data);
}

std::string Data::GetDebugNodeStr(const std::string& record) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t at = record.find(' ', start);
        fields.emplace_back(record, start, at == std::string::npos ? std::string::npos : at - start);
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return GetDebugNodeStr(std::span<const std::string>(fields));
}

// Copes with damaged records: fields past the end read as empty text, and an unknown kind is shown
// as stored. Positions 1.5 and 2 with neighbours 4 and 5 give "pos(1.5, 2) edge(4, 5)" after the
// kind's name.
std::string Data::GetDebugNodeStr(std::span<const std::string> f) {
    auto at = [&f](int i) { return i < static_cast<int>(f.size()) ? f[static_cast<size_t>(i)] : std::string(); };
    int kind = -1;
    std::string name = ParseField(at(0), kind) && InRange(kind, 0, NodeData::TypeCount)
                           ? kNodeTypeNames[kind]
                           : at(0);
    std::string s = name + " pos(" + at(1) + ", " + at(2) + ") ";
    int count = 0;
    ParseField(at(kNodeFixedFields - 1), count);
    std::string ids;
    for (int i = 0; i < count && kNodeFixedFields + i < static_cast<int>(f.size()); ++i) {
        if (i > 0) ids += ", ";
        ids += at(kNodeFixedFields + i);
    }
    return ids.empty() ? s + " edge(non)" : s + "edge(" + ids + ")";
}

// ---- Map rows, warps, districts --------------------------------------------

const std::array<int, Data::WarpData::Count> Data::WarpData::IndoorAreaT{-1, -1, -1, -1, -1, -1,
                                                                          -1, -1, 9,  9,  -1};
// Parallel to IndoorAreaT by warp type: types 8 and 9 have area 9 with nodes 20455 and 20676; -1
// means none.
const std::array<int, Data::WarpData::Count> Data::WarpData::IndoorNodeIdT{
    -1, -1, -1, -1, -1, -1, -1, -1, 20455, 20676, -1};

int Data::WarpData::GetArea(Type type) {
    int t = static_cast<int>(type);
    return InRange(t, 0, Count) ? IndoorAreaT[static_cast<size_t>(t)] : -1;
}

int Data::WarpData::GetNodeId(Type type) {
    int t = static_cast<int>(type);
    return InRange(t, 0, Count) ? IndoorNodeIdT[static_cast<size_t>(t)] : -1;
}

std::vector<Data::MapData::Table> Data::MapData::SubproductX;
std::vector<Data::MapData::Table> Data::MapData::SubproductY;
bool Data::MapData::reveal_loaded = false;

// Entries have the form [x, y, from, to], both ends included. In the "x" list [3, 5, 1, 4] means
// that opening cell (3, 5) also opens (1, 5) to (4, 5); in the "y" list the run goes along the
// column.
bool Data::MapData::LoadReveal(const std::string& relative) {
    // Set before reading, so that a missing file is tried once and not at every lookup. Lookups
    // then find the tables sized but empty.
    reveal_loaded = true;
    SubproductX.assign(static_cast<size_t>(Area::Count), Table{});
    SubproductY.assign(static_cast<size_t>(Area::Count), Table{});
    auto doc = engine::Content::LoadJson(relative);
    if (!doc || !doc->is_object() || !doc->contains("areas") || !(*doc)["areas"].is_array()) {
        Utils::Warning("Data: map reveal tables (" + relative + ") missing or malformed; no reveals");
        return false;
    }
    const auto& list = (*doc)["areas"];
    for (size_t a = 0; a < list.size() && a < static_cast<size_t>(Area::Count); ++a) {
        for (const char* axis : {"x", "y"}) {
            const bool is_x = axis[0] == 'x';
            Table& table = (is_x ? SubproductX : SubproductY)[a];
            // Indexing a const JSON object by a key it lacks is undefined in this library, hence
            // the check.
            if (!list[a].is_object() || !list[a].contains(axis)) continue;
            for (const auto& e : list[a][axis]) {
                bool ok = e.is_array() && e.size() == 4 &&
                          std::all_of(e.begin(), e.end(), [](const auto& v) { return v.is_number_integer(); });
                int x = ok ? e[0].get<int>() : 0, y = ok ? e[1].get<int>() : 0;
                int from = ok ? e[2].get<int>() : 0, to = ok ? e[3].get<int>() : 0;
                const int run_end = is_x ? MapHashX : MapHashY;
                ok = ok && InRange(x, 0, MapHashX) && InRange(y, 0, MapHashY) && from <= to &&
                     InRange(from, 0, run_end) && InRange(to, 0, run_end);
                // Of two entries for one cell the first stays and the later is reported.
                if (!ok || !table.try_emplace({x, y}, Run{from, to}).second) {
                    Utils::Warning("Data: map reveal entry " + e.dump() + " of area " + Num(a) + " (" + axis +
                                   ") skipped");
                }
            }
        }
    }
    return true;
}

namespace {
std::optional<Data::MapData::Run> FindRun(const std::vector<Data::MapData::Table>& tables, int a, int x,
                                          int y) {
    if (!InRange(a, 0, static_cast<int>(tables.size()))) return std::nullopt;
    const auto& t = tables[static_cast<size_t>(a)];
    auto it = t.find({x, y});
    if (it == t.end()) return std::nullopt;
    return it->second;
}
}  // namespace

std::optional<Data::MapData::Run> Data::MapData::GetSubproductX(Area::Type a, int x, int y) {
    if (!reveal_loaded) LoadReveal();
    return FindRun(SubproductX, AreaNo(a), x, y);
}

std::optional<Data::MapData::Run> Data::MapData::GetSubproductY(Area::Type a, int x, int y) {
    if (!reveal_loaded) LoadReveal();
    return FindRun(SubproductY, AreaNo(a), x, y);
}

// A row is one stored entry, so each cell rewrites its whole row. The caller must have checked x
// and y and sized map_data.
void Data::SetMapCell(Area& area, Area::Type a, int x, int y) {
    auto& row = area.map_data[static_cast<size_t>(y)].completed;
    row[static_cast<size_t>(x)] = 1;
    SetString(Prefix::MAP, SetSplitData(std::span<const int>(row.data(), row.size())), {AreaNo(a), y});
}

// Opens a cell and whatever its runs reach, with an explicit stack so that a long chain cannot
// exhaust the call stack. force lets an already open start cell spread again; it does not pass on
// to the cells reached.
void Data::SetMap(Area::Type a, int x, int y, bool force) {
    Area* area = AreaOf(a, "SetMap");
    if (!area) return;
    if (!InRange(x, 0, MapHashX) || !InRange(y, 0, MapHashY)) {
        Utils::Warning("Data::SetMap: cell (" + Num(x) + ", " + Num(y) + ") is off the map; ignored");
        return;
    }
    if (area->map_data.size() != static_cast<size_t>(MapHashY)) area->map_data.resize(MapHashY);

    // Depth first, as a recursion would go: a cell, then its row run, then its
    // column run; a cell already seen stops its branch.
    struct Step {
        int x, y;
        int stage;  // 0 row run next, 1 in the row run, 2 in the column run
        int i, to;
    };
    std::vector<Step> stack;
    auto visit = [&](int cx, int cy, bool f) {
        if (!InRange(cx, 0, MapHashX) || !InRange(cy, 0, MapHashY)) return;
        if (area->map_data[static_cast<size_t>(cy)].completed[static_cast<size_t>(cx)] == 1 && !f) return;
        // Marked before it is pushed, so a run holding its own cell, or two cells opening each
        // other, comes to an end.
        SetMapCell(*area, a, cx, cy);
        stack.push_back({cx, cy, 0, 0, -1});
    };
    visit(x, y, force);
    while (!stack.empty()) {
        // A push in visit may move the vector's contents and leave this reference dangling. So the
        // coordinates are copied and s.i advanced before visit, and continue fetches the top anew.
        Step& s = stack.back();
        if (s.stage == 0) {
            auto run = MapData::GetSubproductX(a, s.x, s.y);
            s.stage = 1;
            s.i = run ? run->from : 0;
            s.to = run ? run->to : -1;
        }
        if (s.stage == 1) {
            if (s.i <= s.to) {
                int cx = s.i++, cy = s.y;
                visit(cx, cy, false);
                continue;
            }
            auto run = MapData::GetSubproductY(a, s.x, s.y);
            s.stage = 2;
            s.i = run ? run->from : 0;
            s.to = run ? run->to : -1;
        }
        if (s.i <= s.to) {
            int cx = s.x, cy = s.i++;
            visit(cx, cy, false);
            continue;
        }
        stack.pop_back();
    }
}

void Data::SetWarp(Area::Type a, WarpData::Type type) {
    Area* area = AreaOf(a, "SetWarp");
    int t = static_cast<int>(type);
    if (!area) return;
    if (!InRange(t, 0, WarpData::Count)) {
        Utils::Warning("Data::SetWarp: no warp " + Num(t) + "; ignored");
        return;
    }
    area->warp.achieved[static_cast<size_t>(t)] = 1;
    SetInt(Prefix::WARP, 1, {AreaNo(a), t});
}

// One marked warp is enough, whichever it is.
bool Data::HasWarp(Area::Type a) const {
    const Area* area = AreaOf(a, "HasWarp");
    if (!area) return false;
    return std::any_of(area->warp.achieved.begin(), area->warp.achieved.end(), [](int v) { return v == 1; });
}

// Each district has its own entry per area, so the others are not rewritten.
void Data::SetInvation(Area::Type a, TerritoryGroup group) {
    Area* area = AreaOf(a, "SetInvation");
    int g = static_cast<int>(group);
    if (!area) return;
    if (!InRange(g, 0, GroupCount)) {
        Utils::Warning("Data::SetInvation: no district " + Num(g) + "; ignored");
        return;
    }
    area->invasion[static_cast<size_t>(g)] = 1;
    SetInt(Prefix::INVASION, 1, {AreaNo(a), g});
}
