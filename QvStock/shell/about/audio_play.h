// The sound player: plays short sound files (WAV) on the default output device, one at a time;
// a new sound replaces the one that is playing. On a machine without a sound device it stays
// silent and reports nothing.
//
// Created on first use and deleted by the application at shutdown. play and the change
// callback run on the message thread; the audio callbacks on the audio device's thread.
#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>
#include <string>

class CAudioPlay : public juce::AudioAppComponent, public juce::ChangeListener {
public:
    JUCE_DECLARE_SINGLETON(CAudioPlay, false)

    CAudioPlay();
    ~CAudioPlay() override;

    // Starts playing the file (a path relative to the current directory, or a full one) from its
    // beginning. A file that cannot be read plays nothing new.
    void play(const std::string& path);

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& bufferToFill) override;
    // Stops the transport once the sound has played to its end.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    void openOutput();

    juce::AudioFormatManager formatManager;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    // Whether readerSource was ever set, for the audio thread.
    std::atomic<bool> hasReaderSource{false};
    juce::AudioTransportSource transportSource;
    // Feeds this player to the output device, when there is one.
    juce::AudioSourcePlayer outputPlayer;

    JUCE_DECLARE_NON_COPYABLE(CAudioPlay)
};

// Plays the notification sound "res/audio/WindowsNotify.wav" of the current directory unless
// the user switched it off: the per-user setting "audioId" absent or 1 plays, any other value
// keeps it silent.
void playNotificationSound();
