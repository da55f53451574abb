#pragma once
// The sign-in service: silent sign-in at start and the acorn leaderboard.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Object.h"

class GameCenterManager : public engine::Component {
public:
    static constexpr const char* GameCenterManagerPath = "Prefab/GameCenterManager";
    static GameCenterManager* instance;
    // True while the silent sign-in started by Init runs.
    static bool is_authentication;
    enum class BoardId { Daily_Ranking = 0, Max = 1 };

    // The acorn leaderboard's id (settings/play_games.json).
    static const std::string& AndroidLeaderBoardID();
    // First call: makes the service object (kept across scene loads) and signs
    // in silently. Later calls do nothing.
    static void Init();
    // Posts the score at once: no sign-in test, no batching; the board keeps the best.
    static void SendScore(int score, BoardId id);
    static int last_score, sent_count, sign_ins;

    static bool IsActive() { return instance != nullptr; }
    // The "leaderboard" block of the run summary.
    static nlohmann::json Summary();
    static void ResetForTests() {
        instance = nullptr;
        is_authentication = false;
        last_score = sent_count = sign_ins = 0;
    }
};
