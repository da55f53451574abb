// The sound manager in a booted game: cross-fades and their timing, the music
// rotation, volumes and the per-object sounds that follow them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "core/Data.h"
#include "core/DataHolder.h"
#include "core/Manager.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "media/Sound.h"
#include "media/SoundManager.h"

namespace {
using SM = SoundManager;
using Type = SM::Type;
using State = SM::BgmState;
using Bgm = SM::BgmType;

class SoundTest : public GameTest {
protected:
    static SM* Mgr() { return SM::instance; }
    static engine::AudioSource* Src(Type t) { return SM::instance->Source(t); }
    static Data* D() { return SM::instance->data; }
    static void Seconds(float s, float dt = 0.1f) { Frames(static_cast<int>(std::lround(s / dt)), dt); }
    static Sound* MakeSound(const std::string& name, const std::string& fields) {
        auto tpl = engine::Json::parse(R"({"name": ")" + name + R"(", "components": [{"type": "Sound")" +
                                       (fields.empty() ? "" : ", " + fields) + "}]}");
        engine::Object* o = engine::Content::Instantiate(tpl, nullptr, "test");
        return o ? o->GetComponent<Sound>() : nullptr;
    }
    // Seconds from now to each play of the sound's own clip, over `span` seconds.
    static std::vector<float> Plays(Sound* s, float span, float dt) {
        std::vector<float> out;
        uint64_t id = s->audio->voiceId();
        for (int i = 1; i <= static_cast<int>(std::lround(span / dt)); ++i) {
            Frames(1, dt);
            if (s->audio->voiceId() != id) out.push_back(static_cast<float>(i) * dt);
            id = s->audio->voiceId();
        }
        return out;
    }
};
}  // namespace

// Rising 0.1 and falling 0.15 a second: at music volume 1 the falling source is
// silent after 6.7 s and the rising one full after 10 s; at 0 all ends at once.
TEST_F(SoundTest, CrossFadesRiseAndFallAtTheirSpeeds) {
    struct Case {
        const char* name;
        std::function<void()> start;
        Type rising, falling;
        State during;
        const char* rising_clip;
    };
    const Case cases[] = {
        {"rotation", [] { SM::CrossFadeBgm(Bgm::Field_1); }, Type::SleepBgm, Type::Bgm, State::CrossFadeBgm,
         "Sound/bgm_field_1"},
        {"to sleep", [] { SM::CrossFadeBgmToSleep(); }, Type::SleepBgm, Type::Bgm, State::CrossFade,
         "Sound/bgm_sleep_0"},
        {"wake",
         [] {
             SM::PlaySleepBgm();
             SM::CrossFadeSleepToBgm(Bgm::Field_2);
         },
         Type::Bgm, Type::SleepBgm, State::CrossFade, "Sound/bgm_field_2"},
    };
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SM::StopSleepBgm();
        SM::PlayBgm(Bgm::Field_0, true, true);
        SM::SetBgmVolume(1.0f, true);
        c.start();
        engine::AudioSource* up = Src(c.rising);
        engine::AudioSource* down = Src(c.falling);
        EXPECT_EQ(SM::GetState(), c.during);
        EXPECT_EQ(up->clip, c.rising_clip);
        EXPECT_TRUE(up->clipPlaying());
        EXPECT_EQ(up->volume, 0.0f);
        Seconds(6.5f);
        EXPECT_TRUE(down->clipPlaying());
        EXPECT_NEAR(down->volume, 0.025f, 1e-3);
        EXPECT_NEAR(up->volume, 0.65f, 1e-3);
        Seconds(0.4f);
        EXPECT_FALSE(down->clipPlaying());
        EXPECT_EQ(down->volume, 1.0f);  // back to the music volume, for its next play
        Seconds(2.9f);
        EXPECT_EQ(SM::GetState(), c.during);
        EXPECT_NEAR(up->volume, 0.98f, 1e-3);
        Seconds(0.4f);
        EXPECT_EQ(SM::GetState(), State::Play);
        // A rotation ends with its track on the music source.
        EXPECT_EQ(Src(c.during == State::CrossFadeBgm ? Type::Bgm : c.rising)->volume, 1.0f);
    }

    // At music volume 0 the hand-over comes in the first frame.
    SM::SetBgmVolume(0.0f, true);
    SM::CrossFadeBgm(Bgm::Field_3);
    Frames(1);
    EXPECT_EQ(SM::GetState(), State::Play);
    EXPECT_EQ(Src(Type::Bgm)->clip, "Sound/bgm_field_3");
    EXPECT_FALSE(Src(Type::SleepBgm)->clipPlaying());
}

// At the end of a rotation the new track goes on on the music source from the
// sleep source's position, and the sleep source is free again.
TEST_F(SoundTest, RotationHandsTheTrackOverWithoutARestart) {
    Boot();
    SM::CrossFadeBgm(Bgm::Field_1);
    engine::AudioSource* music = Src(Type::Bgm);
    engine::AudioSource* sleep = Src(Type::SleepBgm);
    const float dt = 0.1f;
    float before = 0.0f;
    for (int i = 0; i < 200 && SM::GetState() == State::CrossFadeBgm; ++i) {
        before = sleep->time();
        Frames(1, dt);
    }
    ASSERT_EQ(SM::GetState(), State::Play);
    EXPECT_EQ(music->clip, "Sound/bgm_field_1");
    EXPECT_TRUE(music->clipPlaying());
    EXPECT_TRUE(music->loop);
    float len = engine::Audio::ClipLength("Sound/bgm_field_1");
    EXPECT_NEAR(music->time(), std::fmod(before + dt, len), 1e-3);
    EXPECT_GT(music->time(), 0.5f);
    EXPECT_FALSE(sleep->clipPlaying());
    EXPECT_EQ(music->volume, 1.0f);
    EXPECT_EQ(sleep->volume, 1.0f);
}

// A rotation due while the wake-up fade runs waits for it, then fades in turn.
TEST_F(SoundTest, RotationDuringACrossFadeWaitsForItsEnd) {
    Boot();
    Manager* m = Manager::instance;
    SM::PlaySleepBgm();
    SM::CrossFadeSleepToBgm(Bgm::Field_0);
    m->data->settings.bgm_time = 300;
    m->audio_time = 0.0f;
    Frames(1, 1.0f);  // the rotation is due now
    EXPECT_EQ(m->data->settings.bgm_type, static_cast<int>(Bgm::Field_1));
    EXPECT_EQ(Data::GetInt(Data::Prefix::BGM_TYPE, -1), static_cast<int>(Bgm::Field_1));
    EXPECT_EQ(Data::GetInt(Data::Prefix::BGM_TIME, -1), 0);
    EXPECT_EQ(SM::GetState(), State::CrossFade);
    ASSERT_TRUE(Mgr()->waiting_bgm.has_value());
    EXPECT_EQ(*Mgr()->waiting_bgm, Bgm::Field_1);
    EXPECT_EQ(Src(Type::Bgm)->clip, "Sound/bgm_field_0");
    EXPECT_EQ(Src(Type::SleepBgm)->clip, "Sound/bgm_sleep_0");  // still falling, not replaced

    Seconds(9.5f);
    EXPECT_EQ(SM::GetState(), State::CrossFadeBgm);  // the wake-up ended, the rotation began
    EXPECT_FALSE(Mgr()->waiting_bgm.has_value());
    EXPECT_EQ(Src(Type::SleepBgm)->clip, "Sound/bgm_field_1");
    Seconds(10.5f);
    EXPECT_EQ(SM::GetState(), State::Play);
    EXPECT_EQ(Src(Type::Bgm)->clip, "Sound/bgm_field_1");
    EXPECT_FALSE(Src(Type::SleepBgm)->clipPlaying());

    nlohmann::json s = SM::Summary();
    EXPECT_EQ(s["bgm"], "Field_1");
    EXPECT_EQ(s["state"], "Play");
    EXPECT_TRUE(s["crossfade"].is_null());
}

TEST_F(SoundTest, PlayBgmRestartsOnlyWhenForcedOrAnotherTrack) {
    Boot();
    engine::AudioSource* music = Src(Type::Bgm);
    EXPECT_EQ(music->clip, "Sound/bgm_field_0");  // start-up plays the stored track
    Seconds(2.0f);
    Mgr()->state = State::Stop;
    SM::PlayBgm(Bgm::Field_0, true, false);
    EXPECT_EQ(SM::GetState(), State::Play);
    EXPECT_NEAR(music->time(), 2.0f, 0.05f);
    SM::PlayBgm(Bgm::Field_0, true, true);
    EXPECT_EQ(music->time(), 0.0f);
    Seconds(1.0f);
    SM::PlayBgm(Bgm::Field_2, false, false);
    EXPECT_EQ(music->clip, "Sound/bgm_field_2");
    EXPECT_EQ(music->time(), 0.0f);
    EXPECT_FALSE(music->loop);
}

// The switches of the settings store the volume; sounds follow by their kind.
TEST_F(SoundTest, VolumesFollowTheSettingsAndResume) {
    Boot();
    Sound* tune = MakeSound("tune", R"("audio_type": 0, "clip": "Sound/bgm_field_1", "mode": 1)");
    Sound* chirp = MakeSound("chirp", R"("audio_type": 1, "clip": "Sound/se_gull")");
    ASSERT_TRUE(tune && chirp);
    EXPECT_TRUE(tune->running);
    EXPECT_TRUE(tune->audio->loop);

    SM::SetBgmVolume(0.0f, true);
    EXPECT_EQ(Src(Type::Bgm)->volume, 0.0f);
    EXPECT_EQ(Src(Type::SleepBgm)->volume, 0.0f);
    EXPECT_EQ(D()->settings.bgm_volume, 0.0f);
    EXPECT_EQ(Data::GetFloat(Data::Prefix::BGM, -1.0f), 0.0f);
    EXPECT_EQ(tune->audio->volume, 0.0f);
    EXPECT_EQ(chirp->audio->volume, 1.0f);
    tune->Play();
    EXPECT_TRUE(tune->IsPlaying());
    EXPECT_EQ(tune->audio->volume, 0.0f);  // a music-kind sound plays at the music volume

    SM::SetSeVolume(0.0f, true);
    EXPECT_EQ(chirp->audio->volume, 0.0f);
    EXPECT_EQ(Data::GetFloat(Data::Prefix::SE, -1.0f), 0.0f);
    SM::PlaySe(SM::SeType::Click_0);  // plays, silently
    ASSERT_FALSE(engine::Audio::played().empty());
    EXPECT_EQ(engine::Audio::played().back().clip, "Sound/se_click_0");
    EXPECT_EQ(engine::Audio::played().back().volume, 0.0f);
    EXPECT_EQ(SM::played_se.back(), SM::SeType::Click_0);

    // A video turned the sound down without storing it: Resume brings back the saved volumes.
    SM::SetBgmVolume(1.0f, true);
    SM::SetSeVolume(1.0f, true);
    SM::SetBgmVolume(0.0f, false);
    SM::SetSeVolume(0.0f, false);
    EXPECT_EQ(D()->settings.bgm_volume, 1.0f);
    SM::Resume();
    EXPECT_EQ(SM::GetBgmVolume(), 1.0f);
    EXPECT_EQ(SM::GetSeVolume(), 1.0f);
    EXPECT_EQ(tune->audio->volume, 1.0f);
    // During a cross-fade Resume leaves the music to the fade, which ends at the saved volume.
    SM::CrossFadeBgm(Bgm::Field_2);
    Seconds(1.0f);
    SM::SetSeVolume(0.0f, false);
    SM::Resume();
    EXPECT_NEAR(Src(Type::SleepBgm)->volume, 0.1f, 1e-3);
    EXPECT_EQ(SM::GetSeVolume(), 1.0f);

    // A listener removed with its object hears nothing more.
    int listeners = SM::volume_change_callback().count();
    engine::World::Destroy(chirp->gameObject());
    Frames(1);
    EXPECT_EQ(SM::volume_change_callback().count(), listeners - 1);
    SM::SetSeVolume(0.5f, false);
}

// Before the player switches them, the volumes are the platform's listener volume.
TEST_F(SoundTest, FirstVolumesAreTheListenerVolume) {
    struct Restore {
        ~Restore() { engine::AudioListener::SetVolume(1.0f); }
    } restore;
    engine::AudioListener::SetVolume(0.5f);
    Boot();
    EXPECT_EQ(D()->settings.bgm_volume, 0.5f);
    EXPECT_EQ(D()->settings.se_volume, 0.5f);
    EXPECT_EQ(Src(Type::Bgm)->volume, 0.5f);
    EXPECT_EQ(Src(Type::SleepBgm)->volume, 0.5f);
    EXPECT_EQ(Src(Type::Se)->volume, 0.5f);
}

// A sound prepared before the manager exists ignores plays, then starts by
// itself once the manager is made.
TEST_F(SoundTest, SoundMadeBeforeTheManagerStartsWhenItIsMade) {
    Boot();
    engine::World::Destroy(Mgr()->gameObject());
    Frames(1);
    ASSERT_EQ(SM::instance, nullptr);
    Sound* early = MakeSound("early", R"("auto_start": true, "clip": "Sound/se_walk_0", "mode": 1)");
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->running);
    early->Play(SM::SeType::Gull, false);
    early->Play();
    EXPECT_FALSE(early->IsPlaying());

    SM::Init(DataHolder::Get());
    ASSERT_NE(SM::instance, nullptr);
    EXPECT_TRUE(early->running);
    EXPECT_TRUE(early->IsPlaying());
    EXPECT_EQ(early->audio->clip, "Sound/se_walk_0");
    EXPECT_TRUE(early->audio->loop);
    EXPECT_EQ(SM::sound_init_callback().count(), 0);
    EXPECT_EQ(SM::GetState(), State::Stop);
}

// Timer sounds replay every interval, Random ones after a random 2 to 5 s; the
// first play comes one interval after they are ready.
TEST_F(SoundTest, ReplayTimersPlayAfterTheirInterval) {
    struct Case {
        const char* fields;
        float lo, hi;
    };
    const Case cases[] = {{R"("mode": 2, "timer": 1.5)", 1.5f, 1.5f},
                          {R"("mode": 3, "timer": 2, "timer_max": 5)", 2.0f, 5.0f}};
    Boot();
    const float dt = 0.01f;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::string name = "ticker" + std::to_string(n++);
        Sound* s = MakeSound(name, std::string(R"("clip": "Sound/se_click_1", )") + c.fields);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->behaviour);
        std::vector<float> plays = Plays(s, 40.0f, dt);
        ASSERT_GE(plays.size(), 7u);
        float prev = 0, shortest = 99, longest = 0;
        for (float f : plays) {
            float gap = f - prev;
            shortest = std::min(shortest, gap);
            longest = std::max(longest, gap);
            prev = f;
        }
        EXPECT_GE(shortest, c.lo - 0.015f);
        EXPECT_LE(longest, c.hi + 0.015f);
        if (c.hi > c.lo) {
            EXPECT_GT(longest - shortest, 0.5f);  // the intervals do vary
        }
    }
}

// A run past 301 s of field time moves the music on in the store and shows the fade.
TEST(SoundRun, HeadlessRunRotatesTheFieldMusic) {
    ResetGameForTests();
    std::string dir = FreshDir("sound_rotation");
    // The opening's four pages are read with the back key; the field runs after it.
    const std::string script = dir + "/read_opening.txt";
    std::ofstream(script) << "60 back\n61 back\n62 back\n63 back\n";
    MoleRun r = RunMole("--headless --frames 3140 --dt 0.1 --seed 1 --clock 2026-12-26T09:00:00 --lang en --data-dir " + dir +
                            " --script " + script,
                        dir);
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    const auto& s = j["sound"];
    EXPECT_EQ(s["store"]["BGM_TYPE"], static_cast<int>(Bgm::Field_1));
    EXPECT_LT(s["store"]["BGM_TIME"].get<int>(), 10);
    EXPECT_EQ(s["state"], "CrossFadeBgm");
    EXPECT_EQ(s["crossfade"]["track"], "Field_1");
    EXPECT_EQ(s["bgm"], "Field_0");  // still on the music source, falling
    EXPECT_EQ(s["sources"]["sleep"]["track"], "Field_1");
    EXPECT_EQ(j["errors"], 0);
    std::filesystem::remove_all(dir);
}
