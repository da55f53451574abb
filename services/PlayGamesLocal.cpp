/*
 * Plays the game services on local files and delivers their answers as delayed callbacks.
 * Authenticate, Open, Read, Commit and ShowSelect queue their work with Later, and nothing of it
 * happens until Pump runs in a frame at or past the due one. Scores are the exception: ReportScore
 * and ReadBoard work on the board file within the call. Faults and the picker choice are copied
 * when a call is made, so changing them does not affect answers already queued. Paths are built
 * from CloudDir on each use, so a new folder also applies to work that is still waiting.
 */
#include "services/PlayGamesLocal.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Time.h"

PlayGamesLocal::Faults PlayGamesLocal::faults;
PlayGamesLocal::Pick PlayGamesLocal::picker = PlayGamesLocal::Pick::Auto;
std::vector<PlayGamesLocal::Answer> PlayGamesLocal::pending;
std::string PlayGamesLocal::cloud_dir_override;

namespace {
// Letters, digits, '_' and '-' only, 1 to 100 characters. Without dots or slashes a name cannot
// leave the cloud folder, nor can a name like "a.conflict" collide with the conflict file of "a".
bool ValidName(const std::string& name) {
    // Snapshot and board names become file names: keep them plain.
    if (name.empty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}
}  // namespace

const char* PlayGamesLocal::StatusName(Status status) {
    switch (status) {
        case Status::Success: return "Success";
        case Status::Canceled: return "Canceled";
        case Status::Error: return "InternalError";
        case Status::Timeout: return "Timeout";
    }
    return "InternalError";
}

const PlayGamesLocal::Settings& PlayGamesLocal::Config() {
    // Built on the first call and kept for the whole run: later edits to the file have no effect,
    // and ResetForTests does not reload it.
    static const Settings settings = [] {
        Settings s;
        const char* file = "settings/play_games.json";
        auto doc = engine::Content::LoadJson(file);
        if (!doc || !doc->is_object()) {
            engine::Content::Error(file, "missing or not an object; defaults used");
            return s;
        }
        const auto& j = *doc;
        // A field of the wrong type keeps its default and is a load error.
        auto field = [&](const char* name, auto is_type, const char* want) -> const nlohmann::json* {
            // An absent field is no error: it returns null without a report and the default
            // stands.
            auto it = j.find(name);
            if (it == j.end()) return nullptr;
            if (is_type(*it)) return &*it;
            engine::Content::Error(file, std::string("field '") + name + "' must be " + want + "; default used");
            return nullptr;
        };
        auto is_string = [](const nlohmann::json& v) { return v.is_string(); };
        auto is_int = [](const nlohmann::json& v) { return v.is_number_integer(); };
        auto is_number = [](const nlohmann::json& v) { return v.is_number(); };
        auto is_count = [](const nlohmann::json& v) { return v.is_number_unsigned(); };
        if (auto* v = field("leaderboard_id", is_string, "a plain name")) {
            if (ValidName(v->get<std::string>())) s.leaderboard_id = v->get<std::string>();
            else engine::Content::Error(file, "field 'leaderboard_id' must be a plain name; default used");
        }
        if (auto* v = field("cloud_dir", is_string, "a text")) s.cloud_dir = v->get<std::string>();
        // Clamped as 64-bit before it is narrowed to int. The lower bound of 1 keeps an answer
        // from falling due in the frame of its call: 0 becomes 1, and 1000 becomes 600.
        if (auto* v = field("answer_frames", is_int, "an integer")) s.answer_frames = std::clamp(v->get<int64_t>(), int64_t{1}, int64_t{600});
        if (auto* v = field("timeout_seconds", is_number, "a number")) {
            const double t = v->get<double>();
            // A non-finite number is replaced by 30 before the clamp, since clamping a NaN would
            // not bring it into range.
            s.timeout_seconds = static_cast<float>(std::clamp(std::isfinite(t) ? t : 30.0, 1.0, 600.0));
        }
        // A negative size is not an unsigned JSON number, so it is reported and the default of 4
        // MiB stays. Accepted sizes are held between 1 KiB and 256 MiB.
        if (auto* v = field("max_copy_bytes", is_count, "a byte count"))
            s.max_copy_bytes = std::clamp<uint64_t>(v->get<uint64_t>(), 1024, uint64_t{256} << 20);
        return s;
    }();
    return settings;
}

// The first non-empty choice wins: the explicit folder, then the settings, then "cloud" under the
// data path. Setting an empty override therefore returns to the settings.
std::string PlayGamesLocal::CloudDir() {
    if (!cloud_dir_override.empty()) return cloud_dir_override;
    if (!Config().cloud_dir.empty()) return Config().cloud_dir;
    return engine::files::Join(engine::Application::persistentDataPath(), "cloud");
}

void PlayGamesLocal::SetCloudDir(const std::string& dir) { cloud_dir_override = dir; }

std::string PlayGamesLocal::SnapshotPath(const std::string& name) {
    return engine::files::Join(CloudDir(), name + ".snapshot");
}

std::string PlayGamesLocal::ConflictPath(const std::string& name) {
    return engine::files::Join(CloudDir(), name + ".conflict.snapshot");
}

std::string PlayGamesLocal::MetaPath(const std::string& name) {
    return engine::files::Join(CloudDir(), name + ".meta.json");
}

std::string PlayGamesLocal::BoardPath() { return engine::files::Join(CloudDir(), "leaderboards.json"); }

// With the default of 12 frames, work queued in frame 100 runs in the first Pump at frame 112 or
// later.
void PlayGamesLocal::Later(std::function<void()> run) {
    pending.push_back({engine::Time::frameCount() + Config().answer_frames, std::move(run)});
}

void PlayGamesLocal::Pump() {
    const int64_t now = engine::Time::frameCount();
    // Answers may queue further calls: take the due ones out first.
    std::vector<Answer> due;
    // Waiting answers move to the front and due ones to the back. The stable partition keeps the
    // order within both groups, so answers due together run in the order they were queued.
    auto split = std::stable_partition(pending.begin(), pending.end(), [now](const Answer& a) { return a.due_frame > now; });
    std::move(split, pending.end(), std::back_inserter(due));
    pending.erase(split, pending.end());
    // Runs from the separate list because a callback may call Later, which appends to pending and
    // could invalidate iterators into it. Anything added here waits for a later Pump.
    for (auto& a : due) a.run();
}

// The interactive flag makes no difference here. With NoAnswer nothing is queued and done is never
// called, so a caller that must go on needs its own time limit; Open, Read and Commit behave
// alike.
void PlayGamesLocal::Authenticate(bool, std::function<void(Status)> done) {
    const Fault f = faults.sign_in;
    if (f == Fault::NoAnswer) return;
    Later([f, done = std::move(done)] { done(f == Fault::Error ? Status::Error : Status::Success); });
}

// A missing file, text that is not a JSON object and an unknown board all give zeros, the same as
// a board that was never posted to.
PlayGamesLocal::Board PlayGamesLocal::ReadBoard(const std::string& board) {
    Board b;
    auto text = engine::files::ReadAll(BoardPath());
    if (!text) return b;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) return b;
    auto it = doc.find(board);
    if (it == doc.end() || !it->is_object()) return b;
    b.best = it->value("best", int64_t{0});
    b.last = it->value("last", int64_t{0});
    b.posts = it->value("posts", int64_t{0});
    return b;
}

void PlayGamesLocal::ReportScore(const std::string& board, int64_t score) {
    if (!ValidName(board)) {
        engine::Log::Warning("PlayGamesLocal: leaderboard id '" + board + "' refused");
        return;
    }
    nlohmann::json doc = nlohmann::json::object();
    // The whole document is loaded first so that the entries of other boards survive the rewrite.
    // If it does not parse to an object, a new one is started.
    if (auto text = engine::files::ReadAll(BoardPath())) {
        auto read = nlohmann::json::parse(*text, nullptr, false);
        if (read.is_object()) doc = std::move(read);
    }
    Board b = ReadBoard(board);
    // With best 50, last 20 and posts 3 stored, a score of 40 leaves best at 50 and makes last 40
    // and posts 4. A new board starts from best 0, so a negative score does not become its best.
    b.best = std::max(b.best, score);
    b.last = score;
    ++b.posts;
    doc[board] = {{"best", b.best}, {"last", b.last}, {"posts", b.posts}};
    engine::files::MakeDirs(CloudDir());
    if (!engine::files::WriteAtomic(BoardPath(), doc.dump(2))) {
        engine::Log::Warning("PlayGamesLocal: the leaderboard could not be written");
    }
}

// Only the snapshot file decides whether a saved game exists. The meta file is optional: if it is
// absent or damaged, the description stays empty and modified stays 0.
std::optional<PlayGamesLocal::Snapshot> PlayGamesLocal::Find(const std::string& name) {
    // Whatever is there is offered; reading it tells whether it is a copy.
    if (!ValidName(name) || !engine::files::Present(SnapshotPath(name))) return std::nullopt;
    Snapshot s;
    s.name = name;
    if (auto text = engine::files::ReadAll(MetaPath(name))) {
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_object()) {
            if (auto it = doc.find("description"); it != doc.end() && it->is_string()) s.description = *it;
            if (auto it = doc.find("modified"); it != doc.end() && it->is_number_integer()) s.modified = *it;
        }
    }
    return s;
}

void PlayGamesLocal::Open(const std::string& name, std::function<void(Status, Snapshot)> done) {
    const Fault f = faults.open;
    if (f == Fault::NoAnswer) return;
    Later([f, name, done = std::move(done)] {
        if (f == Fault::Error || !ValidName(name)) return done(Status::Error, Snapshot{});
        // Another device's version in conflict with ours: the unmerged one wins.
        const std::string other = ConflictPath(name);
        if (engine::files::Exists(other)) {
            // The rename puts the conflicting version in place of ours and removes the conflict
            // file in one step, so the next Open finds no conflict. It must come before Find,
            // which looks at the resulting snapshot.
            if (!engine::files::Rename(other, SnapshotPath(name))) return done(Status::Error, Snapshot{});
            engine::Log::Info("PlayGamesLocal: conflict on " + name + " resolved with the unmerged version");
        }
        auto found = Find(name);
        // No file is created here. A name with nothing on disk still succeeds, with modified 0,
        // and a Read of it then answers with empty bytes.
        done(Status::Success, found ? *found : Snapshot{name, {}, 0});
    });
}

void PlayGamesLocal::Read(const std::string& name, std::function<void(Status, std::string)> done) {
    const Fault f = faults.read;
    if (f == Fault::NoAnswer) return;
    Later([f, name, done = std::move(done)] {
        if (f == Fault::Error || !ValidName(name)) return done(Status::Error, std::string());
        // The size is checked before anything is read; a directory, a pipe, a
        // device or a link loop is a failed read.
        std::string bytes, why;
        switch (engine::files::Read(SnapshotPath(name), bytes, &why, Config().max_copy_bytes)) {
            // A missing file counts as a new saved game and not as a failure, so callers must tell
            // it apart by the empty bytes.
            case engine::files::ReadStatus::Missing: return done(Status::Success, std::string());
            case engine::files::ReadStatus::Failed:
                engine::Log::Warning("PlayGamesLocal: " + SnapshotPath(name) + " " + why);
                return done(Status::Error, std::string());
            case engine::files::ReadStatus::Ok: break;
        }
        done(Status::Success, std::move(bytes));
    });
}

void PlayGamesLocal::Commit(const std::string& name, const std::string& description, const std::string& bytes,
                            std::function<void(Status)> done) {
    const Fault f = faults.commit;
    if (f == Fault::NoAnswer) return;
    // The bytes are copied into the callback, so the caller may change or drop its own buffer
    // while the write waits.
    Later([f, name, description, bytes, done = std::move(done)] {
        if (f == Fault::Error || !ValidName(name)) return done(Status::Error);
        engine::files::MakeDirs(CloudDir());
        nlohmann::json meta = {{"description", description}, {"modified", engine::Clock::NowTicks()}};
        // The bytes are written first, and the meta file only if that worked, so a failed snapshot
        // write leaves the old description and time alone. Success needs both writes.
        bool ok = engine::files::WriteAtomic(SnapshotPath(name), bytes) &&
                  engine::files::WriteAtomic(MetaPath(name), meta.dump(2));
        done(ok ? Status::Success : Status::Error);
    });
}

void PlayGamesLocal::ShowSelect(std::function<void(Status, std::optional<Snapshot>)> done) {
    const Pick pick = picker;
    Later([pick, done = std::move(done)] {
        // The picker lists what the folder holds; the game writes only one saved game.
        auto found = Find("mole_snapshot");
        // Auto depends on whether the snapshot exists when the answer is delivered, not when the
        // picker was opened. Select succeeds even without a file and then hands out an entry with
        // modified 0.
        const bool select = pick == Pick::Select || (pick == Pick::Auto && found);
        if (!select) return done(Status::Canceled, std::nullopt);
        done(Status::Success, found ? found : std::optional<Snapshot>(Snapshot{"mole_snapshot", {}, 0}));
    });
}

// Queued callbacks are dropped without being called, so their owners get no answer.
void PlayGamesLocal::ResetForTests() {
    faults = {};
    picker = Pick::Auto;
    pending.clear();
    cloud_dir_override.clear();
}
