/*
 * Stores computed routes in a two-level table by start and end id, creating cells when they are
 * first asked for.
 */
#include "world/Route.h"

void Route::Clear() {
    index = 0;
    start = -1;
    end = -1;
    nodes.clear();
}

// Routes still held elsewhere through a shared pointer outlive the old cells.
void Route::Hash::Clear() { hashes = std::make_unique<Cells>(); }

Route::Chain& Route::Hash::ChainOf(int start, int end) {
    if (!hashes) Clear();
    // Ids are never negative; a negative one would land in cell 0.
    auto cell = [](int id) { return id >= 0 ? static_cast<size_t>(id % HashKey) : 0u; };
    auto& second = (*hashes)[cell(start)];
    if (!second) second = std::make_unique<Second>();
    auto& chain = second->second[cell(end)];
    if (!chain) chain = std::make_unique<Chain>();
    return *chain;
}

std::shared_ptr<Route> Route::Hash::Find(int start, int end) {
    // Ids 113 apart share a cell: pairs (5, 7) and (118, 7) both land in 5, 7, so the real ids are
    // compared.
    for (auto& r : ChainOf(start, end).chain)
        if (r->start == start && r->end == end) return r;
    return nullptr;
}

size_t Route::Hash::Count() const {
    size_t n = 0;
    if (!hashes) return 0;
    for (auto& s : *hashes) {
        if (!s) continue;
        for (auto& c : s->second)
            if (c) n += c->chain.size();
    }
    return n;
}
