// Audio: the generated clips, sources and their record headless, and the
// window's mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "TestSupport.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "media/SoundManager.h"

#ifdef MOLE_HAVE_SDL
#include "engine/sdl/Mixer.h"
#endif

using engine::Audio;
using engine::AudioSource;

namespace {
// Drives clips through AudioSource components and reads the outcome back from Audio's static side:
// the record in played() and the voice list that Voices() fills. Both game and audio state are
// global, so the fixture resets them before and after each test. Game time moves just when a test
// steps World::Frame, so play lengths are measured in simulated frames, not real time. The SDL
// test passes the same voice list to a mixer and inspects the samples it writes.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameForTests();
        Audio::Reset();
    }
    void TearDown() override {
        ResetGameForTests();
        Audio::Reset();
    }
    // Returns an idle source: nothing sounds or is recorded until the test calls Play or
    // PlayOneShot. The object's name is what the record reports.
    static AudioSource* Source(const char* clip) {
        auto* s = engine::World::CreateObject("speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }
    // Steps 100 frames for each second, rounded to the nearest frame. A call can therefore be up
    // to 5 ms off, which the tolerances below allow for.
    static void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 100)); ++i) engine::World::Frame(0.01f);
    }
};
}  // namespace

// Every effect and tune the game names exists, and each is quiet, audible and
// free of clicks at its ends.
TEST_F(AudioTest, EveryGameSoundIsGeneratedQuietly) {
    // The names come from the enums, so a new value before Max is checked without touching this
    // test. It relies on the values running from 0 without gaps.
    std::vector<std::string> names;
    for (int i = 0; i < static_cast<int>(SoundManager::SeType::Max); ++i)
        names.push_back("Sound/se_" + Lower(SoundManager::SeName(static_cast<SoundManager::SeType>(i))));
    for (int i = 0; i < static_cast<int>(SoundManager::BgmType::Max); ++i)
        names.push_back("Sound/bgm_" + Lower(SoundManager::BgmName(static_cast<SoundManager::BgmType>(i))));
    engine::LogCapture log;
    for (const std::string& n : names) {
        auto s = Audio::Samples(n);
        ASSERT_TRUE(s) << n;
        ASSERT_FALSE(s->empty()) << n;
        // The sample data and the length used for timing must agree to within a millisecond.
        EXPECT_NEAR(static_cast<float>(s->size()) / Audio::SampleRate, Audio::ClipLength(n), 1e-3) << n;
        float peak = 0;
        for (float v : *s) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.02f) << n;
        // Two clips peaking at this limit still sum to 0.9, below full scale.
        EXPECT_LT(peak, 0.45f) << n;
        // rfind from position 0 is a prefix test. Effects must be short and start and end near
        // zero, while tunes must be long.
        if (n.rfind("Sound/se_", 0) == 0) {
            EXPECT_LT(Audio::ClipLength(n), 3.0f) << n;
            EXPECT_LT(std::abs(s->front()), 0.02f) << n;
            EXPECT_LT(std::abs(s->back()), 0.02f) << n;
        } else {
            EXPECT_GT(Audio::ClipLength(n), 10.0f) << n;
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(AudioTest, SourcesPlayForTheClipLengthAndAreRecorded) {
    const char* clip = "Sound/se_notify_0";
    float len = Audio::ClipLength(clip);
    // Keeps half a clip above 0.1 s, well clear of the 0.02 s tolerance used below.
    ASSERT_GT(len, 0.2f);
    AudioSource* s = Source(clip);
    s->volume = 0.5f;
    s->Play();
    ASSERT_EQ(Audio::played().size(), 1u);
    EXPECT_EQ(Audio::played()[0].clip, clip);
    EXPECT_EQ(Audio::played()[0].object, "speaker");
    EXPECT_FLOAT_EQ(Audio::played()[0].volume, 0.5f);
    EXPECT_TRUE(s->isPlaying());
    Seconds(len * 0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), len * 0.5f, 0.02f);
    // The extra five frames absorb the rounding of both Seconds calls.
    Seconds(len * 0.5f + 0.05f);
    EXPECT_FALSE(s->isPlaying());

    // Looping wraps its time; pitch speeds it up; Stop ends it.
    s->loop = true;
    s->pitch = 2.0f;
    s->Play();
    Seconds(len * 0.75f);  // 1.5 clip lengths at double speed
    EXPECT_TRUE(s->isPlaying());
    // One full length is wrapped off the 1.5, leaving half. The tolerance is wider because at
    // pitch 2 each frame moves the time by 0.02 s.
    EXPECT_NEAR(s->time(), len * 0.5f, 0.03f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    // A set position is where the next Play starts, clamped to the clip.
    s->SetTime(len * 0.25f);
    // The source still loops at double speed, but no frame passes before the check, so the start
    // position shows unchanged.
    s->Play();
    EXPECT_NEAR(s->time(), len * 0.25f, 1e-6);
    s->SetTime(99.0f);
    EXPECT_FLOAT_EQ(s->time(), len);
}

TEST_F(AudioTest, OneShotsOverlapAndUnknownClipsAreSilent) {
    AudioSource* s = Source("Sound/bgm_field_0");
    s->Play();
    s->PlayOneShot("Sound/se_click_0", 0.5f);
    s->PlayOneShot("Sound/se_click_0");
    std::vector<engine::Voice> voices;
    Audio::Voices(voices);
    // The indexes below rely on the source's own clip coming first, then its one-shots in the
    // order they were started.
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_NE(voices[1].id, voices[2].id);
    EXPECT_FLOAT_EQ(voices[1].gain, 0.5f);
    // Long enough to end both one-shots, while the tune runs on.
    Seconds(Audio::ClipLength("Sound/se_click_0") + 0.05f);
    Audio::Voices(voices);
    EXPECT_EQ(voices.size(), 1u);  // the tune alone
    EXPECT_TRUE(s->isPlaying());

    engine::LogCapture log;
    AudioSource* odd = Source("Sound/se_nothing");
    odd->Play();
    odd->PlayOneShot("Sound/se_nothing_either");
    EXPECT_FALSE(odd->isPlaying());
    EXPECT_EQ(Audio::played().back().clip, "Sound/se_nothing_either");  // still recorded
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Sound/se_nothing"));
}

TEST_F(AudioTest, ListenerVolumeAndInactiveSources) {
    AudioSource* s = Source("Sound/bgm_sleep_0");
    s->volume = 0.8f;
    s->loop = true;
    s->Play();
    engine::AudioListener::SetVolume(0.5f);
    std::vector<engine::Voice> voices;
    Audio::Voices(voices);
    ASSERT_EQ(voices.size(), 1u);
    // Gain is the source volume times the listener volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(voices[0].gain, 0.4f);
    EXPECT_TRUE(voices[0].loop);
    engine::AudioListener::SetVolume(7.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);

    // An inactive object is silent and its time stands still.
    Seconds(0.5f);
    // Taken after some play time, so that a frozen time can be told from one reset to 0.
    float t = s->time();
    s->gameObject()->SetActive(false);
    Seconds(0.5f);
    Audio::Voices(voices);
    EXPECT_TRUE(voices.empty());
    EXPECT_FLOAT_EQ(s->time(), t);
}

TEST_F(AudioTest, PlayOnAwakeFromContent) {
    auto tpl = engine::Json::parse(R"({"name": "radio", "components": [
        {"type": "AudioSource", "clip": "Sound/bgm_field_1", "loop": true, "playOnAwake": true, "volume": 0.3}]})");
    engine::Object* o = engine::Content::Instantiate(tpl, nullptr, "test");
    ASSERT_NE(o, nullptr);
    auto* s = o->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    // The recorded loop flag shows that the content's fields were applied before playback began.
    EXPECT_TRUE(Audio::played().back().loop);
}

#ifdef MOLE_HAVE_SDL
TEST_F(AudioTest, MixerStartsFadesAndDoesNotReplayEndedVoices) {
    const int rate = 48000;
    engine::sdl::Mixer mixer(rate);
    AudioSource* s = Source("Sound/se_msg_0");
    s->Play();
    std::vector<engine::Voice> voices;
    Audio::Voices(voices);
    mixer.Sync(voices);
    // Room for 1024 frames of two interleaved channels: even indexes hold one channel, odd indexes
    // the other.
    std::vector<float> out(2 * 1024);
    float peak = 0;
    for (int i = 0; i < 4; ++i) {
        mixer.Mix(out.data(), 1024, 2);
        for (float v : out) peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.02f);
    EXPECT_EQ(out[0], out[1]);  // both channels

    // The mixer ran past the clip's end while the game still reports it (its
    // time lags a frame): it must not start over.
    for (int i = 0; i < 20; ++i) mixer.Mix(out.data(), 1024, 2);
    mixer.Sync(voices);
    mixer.Mix(out.data(), 1024, 2);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);

    // A stopped tune fades out within a few milliseconds, without a jump.
    AudioSource* tune = Source("Sound/bgm_field_2");
    tune->Play();
    Seconds(1.0f);
    Audio::Voices(voices);
    mixer.Sync(voices);
    for (int i = 0; i < 4; ++i) mixer.Mix(out.data(), 1024, 2);
    float before = out[out.size() - 2];
    tune->Stop();
    Audio::Voices(voices);
    mixer.Sync(voices);
    mixer.Mix(out.data(), 1024, 2);
    // The first step to check is the one across the block boundary, from the last sample before
    // the stop to the first after it.
    float jump = std::abs(out[0] - before);
    for (size_t i = 2; i < out.size(); i += 2) jump = std::max(jump, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(jump, 0.05f);
    // The fade has to finish inside this one block, about 21 ms, after which the mixer lets the
    // voice go.
    EXPECT_EQ(out[out.size() - 2], 0.0f);
    EXPECT_EQ(mixer.playing(), 0);
}
#endif
