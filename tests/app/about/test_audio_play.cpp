// The notification sound and the sound player. The player is driven the way the audio device
// drives it (prepareToPlay, then one block after another), so that what it plays can be heard
// in the samples; no sound device is needed.
#include "shell/about/audio_play.h"
#include "shell/about/notification_sound.h"
#include "look/settings/custom_mgr.h"

#include <unistd.h>

#include <cstdio>

#include "about_test_support.h"
#include "fifo_in_place.h"

namespace {

constexpr int kBlock = 512;

// The largest absolute sample over both channels; 0 means silence.
float peakOf(const juce::AudioBuffer<float>& buffer) {
    return buffer.getMagnitude(0, buffer.getNumSamples());
}

// Holds what the program writes to its error output while it lives.
class ErrorOutputCapture {
public:
    // Redirects the file descriptor and not a C++ stream, so output of libraries is caught as
    // well. The flush first sends older buffered text to the real error output.
    ErrorOutputCapture() {
        std::fflush(stderr);
        saved = ::dup(2);
        file = std::tmpfile();
        ::dup2(::fileno(file), 2);
    }
    ~ErrorOutputCapture() { restore(); }

    std::string text() {
        // Ends the capture before reading: the flush in restore brings buffered text into the
        // file, and later output goes to the real place again.
        restore();
        std::string out;
        std::rewind(file);
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
            out.push_back(static_cast<char>(c));
        return out;
    }

private:
    void restore() {
        // A negative value means already restored, so the destructor does nothing after text() has
        // been called.
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        saved = -1;
    }

    int saved = -1;
    std::FILE* file = nullptr;
};

class SoundPlayer : public AboutTest {
protected:
    void SetUp() override {
        AboutTest::SetUp();
        // Comes after the base class has set up the scratch folder, since the sound file is
        // written for this test.
        ASSERT_TRUE(writeNotificationSound(notificationSoundFile()));
        sound = notificationSoundFile().getFullPathName().toStdString();
    }

    void TearDown() override {
        // The singletons go before the base class clears up, so they don't outlive the test's
        // folder.
        CAudioPlay::deleteInstance();
        CustomMgr::deleteInstance();
        AboutTest::TearDown();
    }

    // A fresh player, prepared as an output device would prepare it.
    CAudioPlay& freshPlayer() {
        CAudioPlay::deleteInstance();
        auto& player = *CAudioPlay::getInstance();
        player.prepareToPlay(kBlock, 44100.0);
        return player;
    }

    static juce::AudioBuffer<float> nextBlock(CAudioPlay& player) {
        juce::AudioBuffer<float> buffer(2, kBlock);
        // A new AudioBuffer holds undefined samples; cleared, it reads as silence unless the
        // player writes into it.
        buffer.clear();
        player.getNextAudioBlock(juce::AudioSourceChannelInfo(buffer));
        return buffer;
    }

    std::string sound;
};

TEST_F(SoundPlayer, NotificationSoundIsAShortCleanChime) {
    const auto file = notificationSoundFile();
    ASSERT_TRUE(file.existsAsFile());
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getFormatName(), "WAV file");
    EXPECT_EQ(reader->sampleRate, 44100.0);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->bitsPerSample, 16u);
    // The limits of 0.2 and 0.5 seconds are 8820 and 22050 samples at 44100 Hz; the block counts
    // further down rely on them.
    const auto seconds = static_cast<double>(reader->lengthInSamples) / reader->sampleRate;
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 0.5);
    juce::AudioBuffer<float> samples(2, static_cast<int>(reader->lengthInSamples));
    ASSERT_TRUE(reader->read(&samples, 0, samples.getNumSamples(), 0, true, true));
    const auto peak = peakOf(samples);
    EXPECT_GT(peak, 0.2f) << "audible";
    EXPECT_LT(peak, 0.95f) << "not clipped";
    EXPECT_LT(samples.getMagnitude(0, 0, 8), 0.02f) << "starts without a click";
    EXPECT_LT(samples.getMagnitude(samples.getNumSamples() - 64, 64), 0.01f) << "ends on silence";
}

TEST_F(SoundPlayer, WithoutASoundDeviceStaysSilentAndReportsNothing) {
    ErrorOutputCapture errors;
    auto* player = CAudioPlay::getInstance();
    player->play(sound);
    player->play((dir.getFullPathName() + "/res/audio/missing.wav").toStdString());
    // Gives messages posted by play time to run, so a late report would still land in the capture.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // Deleted while the capture is on, so that an error reported as the player closes would be
    // seen too.
    CAudioPlay::deleteInstance();
    EXPECT_EQ(errors.text(), "");
}

TEST_F(SoundPlayer, PlaysFromTheBeginningEachTime) {
    auto& player = freshPlayer();
    player.play(sound);
    const auto first = nextBlock(player);
    EXPECT_GT(peakOf(first), 0.0f);
    // With the first block, 9 * 512 = 4608 samples have been played, fewer than the shortest
    // length of 8820. The sound is still under way, so the second play has to go back to the
    // start.
    for (int i = 0; i < 8; ++i)
        nextBlock(player);
    player.play(sound);
    const auto again = nextBlock(player);
    for (int i = 0; i < kBlock; ++i)
        ASSERT_FLOAT_EQ(again.getSample(0, i), first.getSample(0, i)) << "sample " << i;
}

TEST_F(SoundPlayer, UnreadableFilesPlayNothing) {
    dir.getChildFile("not_a_sound.wav").replaceWithText("RIFF but not really");
    for (const auto* name : {"missing.wav", "not_a_sound.wav"}) {
        SCOPED_TRACE(name);
        // A new player for each name, so silence can't be owed to, or broken by, what an earlier
        // one was playing.
        auto& player = freshPlayer();
        player.play(dir.getChildFile(name).getFullPathName().toStdString());
        EXPECT_EQ(peakOf(nextBlock(player)), 0.0f);
    }
    // A FIFO in a sound's place is refused without waiting for a writer.
    {
        const auto fifo = dir.getChildFile("fifo.wav");
        const auto fifoPath = fifo.getFullPathName().toStdString();
        ASSERT_TRUE(fifo_in_place::make(fifoPath));
        auto& player = freshPlayer();
        fifo_in_place::readWithoutWaiting(fifoPath, [&] { player.play(fifoPath); });
        EXPECT_EQ(peakOf(nextBlock(player)), 0.0f);
        fifo.deleteFile();
    }
    // Once a sound has played to its end, a file that cannot be read brings nothing back.
    auto& player = freshPlayer();
    player.play(sound);
    // 60 blocks of 512 are 30720 samples, more than the longest sound of 22050, so the sound has
    // surely ended.
    for (int i = 0; i < 60; ++i)
        nextBlock(player);
    player.play("missing.wav");
    EXPECT_EQ(peakOf(nextBlock(player)), 0.0f);
}

TEST_F(SoundPlayer, NotificationFollowsTheUsersSetting) {
    struct Case {
        const char* name;
        juce::var audioId;
        bool heard;
    };
    const Case cases[] = {
        {"no setting", juce::var(), true},
        {"on (1)", juce::var(1), true},
        {"off (2)", juce::var(2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new settings object for each case, so the audioId of the case before is not carried
        // over.
        CustomMgr::deleteInstance();
        CustomMgr::getInstance()->load("tester");
        // A void value leaves the setting out altogether, which must sound like 1 and not like 2.
        if (!c.audioId.isVoid())
            CustomMgr::getInstance()->setArchive("audioId", c.audioId);
        // Prepared before the notification, which plays through the same shared player, so the
        // next block shows whether it was heard.
        auto& player = freshPlayer();
        playNotificationSound();
        EXPECT_EQ(peakOf(nextBlock(player)) > 0.0f, c.heard);
    }
}

}  // namespace
