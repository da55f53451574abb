#pragma once
// Local stand-in for the platform's game services: sign-in, the leaderboards
// (kept in a file, the best score of each board) and the saved games (one pair
// of files per snapshot in the cloud folder). Every answer comes on the main
// thread in a later frame, delivered by Pump. Tests script the faults.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class PlayGamesLocal {
public:
    enum class Status { Success, Canceled, Error, Timeout };
    static const char* StatusName(Status status);

    // What the next calls of a kind do: answer normally, never answer, or fail.
    enum class Fault { None, NoAnswer, Error };
    struct Faults {
        Fault sign_in = Fault::None, open = Fault::None, read = Fault::None, commit = Fault::None;
    };
    static Faults faults;
    // The saved-game picker: Auto selects the snapshot when one exists and is
    // closed without a choice otherwise.
    enum class Pick { Auto, Select, Cancel };
    static Pick picker;

    struct Settings {
        std::string leaderboard_id = "board_acorns";
        std::string cloud_dir;  // empty: "cloud" in the data folder
        int answer_frames = 12;
        float timeout_seconds = 30.0f;
        size_t max_copy_bytes = 4u << 20;
    };
    // Read once from content/settings/play_games.json; a bad file keeps the defaults.
    static const Settings& Config();
    // The cloud folder; an explicit one (command line, tests) wins over the settings.
    static std::string CloudDir();
    static void SetCloudDir(const std::string& dir);

    struct Snapshot {
        std::string name, description;
        int64_t modified = 0;  // clock ticks of the last commit, 0 when never written
    };

    static void Authenticate(bool interactive, std::function<void(Status)> done);
    // Keeps the best score of the board across runs; the last one too.
    static void ReportScore(const std::string& board, int64_t score);
    struct Board {
        int64_t best = 0, last = 0;
        int64_t posts = 0;
    };
    static Board ReadBoard(const std::string& board);

    // Opens (and creates when missing) the named saved game; a conflicting
    // version is resolved by taking it, the unmerged one.
    static void Open(const std::string& name, std::function<void(Status, Snapshot)> done);
    // The bytes of the saved game; empty when it was never written.
    static void Read(const std::string& name, std::function<void(Status, std::string)> done);
    static void Commit(const std::string& name, const std::string& description, const std::string& bytes,
                       std::function<void(Status)> done);
    static void ShowSelect(std::function<void(Status, std::optional<Snapshot>)> done);

    // Delivers the answers that are due; the saved-games object calls it each frame.
    static void Pump();
    static size_t Pending() { return pending.size(); }

    static std::string SnapshotPath(const std::string& name);
    static std::string MetaPath(const std::string& name);
    // A version written elsewhere that conflicts with the one in the folder.
    static std::string ConflictPath(const std::string& name);
    static std::optional<Snapshot> Find(const std::string& name);
    static void ResetForTests();

private:
    struct Answer {
        int64_t due_frame;
        std::function<void()> run;
    };
    static void Later(std::function<void()> run);
    static std::string BoardPath();
    static std::vector<Answer> pending;
    static std::string cloud_dir_override;
};
