#pragma once
#include "engine/Object.h"

class GameCenterManager : public engine::Component {
public:
    static GameCenterManager* instance;
    enum class BoardId { Daily_Ranking = 0, Max = 1 };
    // Posts the acorn balance to the leaderboard (kept here until the host bridge takes it).
    static void SendScore(int score, BoardId id);
    static int last_score, sent_count;
    // First call: makes the service object from "Prefab/GameCenterManager", kept across scene loads.
    static void Init();
    static bool IsActive() { return instance != nullptr; }
    static void ResetForTests() {
        instance = nullptr;
        last_score = sent_count = 0;
    }
};
