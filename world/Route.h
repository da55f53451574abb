#pragma once
// A route between two tunnel nodes, and the cache that hands routes out.
#include <array>
#include <memory>
#include <vector>

class Route {
public:
    // Cells on each axis of the cache.
    static constexpr int HashKey = 113;

    int index = 0;  // the mole's walking cursor
    int start = -1;
    int end = -1;
    // The ids to visit after `start`, ending with `end`; empty when `end` cannot
    // be reached; the one id for a route from a node to itself.
    std::vector<int> nodes;

    Route() = default;
    Route(int s, int e) : start(s), end(e) {}
    void Clear();

    // The cached routes of one cell, in the order they were computed.
    struct Chain {
        std::vector<std::shared_ptr<Route>> chain;
    };

    // Cells by start id % 113, then end id % 113, each made on first use.
    class Hash {
    public:
        struct Second {
            std::array<std::unique_ptr<Chain>, HashKey> second;
        };
        using Cells = std::array<std::unique_ptr<Second>, HashKey>;

        // Replaces the cells by a new, empty array.
        void Clear();
        // The chain of a pair's cell, made when absent.
        Chain& ChainOf(int start, int end);
        // The first cached route with exactly these ids, or null.
        std::shared_ptr<Route> Find(int start, int end);
        bool HasCells() const { return hashes != nullptr; }
        // Routes held, over all chains.
        size_t Count() const;

    private:
        std::unique_ptr<Cells> hashes;
    };
};
