/*
 * Signs in to the platform's game service at start-up and posts scores to a single leaderboard.
 * Init creates the persistent object and makes one silent attempt, whose result is only logged.
 * SendScore and Summary are static and need no instance; they share the counters below and the
 * leaderboard id from the PlayGamesLocal configuration.
 */
#include "services/GameCenterManager.h"

#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"
#include "services/PlayGamesLocal.h"
#include "services/WebMediator.h"

GameCenterManager* GameCenterManager::instance = nullptr;
// True only while a sign-in is awaiting its answer; it does not tell whether the player is signed
// in.
bool GameCenterManager::is_authentication = false;
int GameCenterManager::last_score = 0;
int GameCenterManager::sent_count = 0;
// Counts attempts, whether or not they succeed.
int GameCenterManager::sign_ins = 0;

const std::string& GameCenterManager::AndroidLeaderBoardID() { return PlayGamesLocal::Config().leaderboard_id; }

void GameCenterManager::Init() {
    if (instance) return;
    engine::Object* obj = Utils::Load(GameCenterManagerPath, nullptr);
    if (!obj) return;
    obj->name = "GameCenterManager";
    engine::World::DontDestroyOnLoad(obj);
    instance = obj->GetComponent<GameCenterManager>();

    Utils::Log("Google Play Login...");
    if (is_authentication) return;
    // Set before the call, so that an answer given at once can clear it.
    is_authentication = true;
    ++sign_ins;
    PlayGamesLocal::Authenticate(false, [](PlayGamesLocal::Status s) {
        is_authentication = false;
        const char* name = PlayGamesLocal::StatusName(s);
        Utils::Log(std::string("GPGS Authenticate result: ") + name);
        if (s == PlayGamesLocal::Status::Success) {
            Utils::Log("Login with Google Play games successful.");
        } else {
            Utils::Error(std::string("Login Unsuccessful: ") + name);
        }
    });
}

// The board argument is ignored: every score goes to the same leaderboard. The count goes up per
// call, without waiting for a result.
void GameCenterManager::SendScore(int score, BoardId) {
    last_score = score;
    ++sent_count;
    WebMediator::SendScore(AndroidLeaderBoardID(), score);
    // What the host hands on to the platform's board.
    PlayGamesLocal::ReportScore(AndroidLeaderBoardID(), score);
}

// The posts figure comes from the stored board, while posted_this_run counts the SendScore calls
// of this process.
nlohmann::json GameCenterManager::Summary() {
    auto board = PlayGamesLocal::ReadBoard(AndroidLeaderBoardID());
    return {{"id", AndroidLeaderBoardID()},
            {"best", board.best},
            {"last", board.last},
            {"posts", board.posts},
            {"posted_this_run", sent_count}};
}

MOLE_COMPONENT(GameCenterManager);
