/*
 * Plays one sound at a time through a chain: readerSource decodes, transportSource starts, stops
 * and resamples, this object passes the blocks on, and outputPlayer hands them to the device. play
 * swaps the head of the chain on the message thread while the device's thread pulls from its end.
 */
#include "shell/about/audio_play.h"

#include "shell/about/notification_sound.h"
#include "look/settings/custom_mgr.h"
#include "look/text/utf8.h"
#include "platform/stored_file.h"

JUCE_IMPLEMENT_SINGLETON(CAudioPlay)

namespace {

// A short notice sound takes a few hundred kilobytes.
constexpr std::size_t kMaxSoundBytes = 16u << 20;

}  // namespace

CAudioPlay::CAudioPlay() {
    formatManager.registerBasicFormats();
    transportSource.addChangeListener(this);
    openOutput();
}

CAudioPlay::~CAudioPlay() {
    // Taken down from the device end: once the callback is gone the audio thread asks for no more
    // blocks, and the transport lets go of its source before readerSource is destroyed.
    deviceManager.removeAudioCallback(&outputPlayer);
    outputPlayer.setSource(nullptr);
    shutdownAudio();
    transportSource.setSource(nullptr);
    transportSource.removeChangeListener(this);
    clearSingletonInstance();
}

void CAudioPlay::openOutput() {
    // No output device (none present, or none that opens): the player stays silent.
    const auto error = deviceManager.initialise(0, 2, nullptr, true);
    if (error.isNotEmpty() || deviceManager.getCurrentAudioDevice() == nullptr)
        return;
    // The source is set before the callback is added, so the device's first request already finds
    // it.
    outputPlayer.setSource(this);
    deviceManager.addAudioCallback(&outputPlayer);
}

void CAudioPlay::play(const std::string& path) {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(utf8(path.c_str()));
    // Read whole as a stored file first: a FIFO in the sound's place is refused, not waited on.
    std::string bytes;
    if (!platform::readStoredFile(file.getFullPathName().toStdString(), kMaxSoundBytes, bytes).ok())
        bytes.clear();
    // The stream keeps its own copy of the bytes (true), since the reader goes on using it after
    // this method has returned.
    auto stream = std::make_unique<juce::MemoryInputStream>(bytes.data(), bytes.size(), true);
    // The reader is null when no registered format recognises the data; the source then stays as
    // it was.
    if (auto* reader = bytes.empty() ? nullptr : formatManager.createReaderFor(std::move(stream))) {
        const auto sampleRate = reader->sampleRate;
        auto source = std::make_unique<juce::AudioFormatReaderSource>(reader, true);
        // The transport changes to the new source first; only then does the assignment below
        // delete the old one, which the audio thread could otherwise still be reading. The file's
        // sample rate lets the transport resample to the device's.
        transportSource.setSource(source.get(), 0, nullptr, sampleRate, 2);
        readerSource = std::move(source);
        hasReaderSource = true;
    }
    transportSource.start();
}

void CAudioPlay::prepareToPlay(int samplesPerBlockExpected, double sampleRate) {
    transportSource.prepareToPlay(samplesPerBlockExpected, sampleRate);
}

void CAudioPlay::releaseResources() { transportSource.releaseResources(); }

void CAudioPlay::getNextAudioBlock(const juce::AudioSourceChannelInfo& bufferToFill) {
    // Before the first sound the buffer is cleared, as it may hold leftover samples that would be
    // heard as noise.
    if (!hasReaderSource) {
        bufferToFill.clearActiveBufferRegion();
        return;
    }
    transportSource.getNextAudioBlock(bufferToFill);
}

void CAudioPlay::changeListenerCallback(juce::ChangeBroadcaster* source) {
    // The transport also announces its start; isPlaying tells that apart from the end.
    if (source == &transportSource && !transportSource.isPlaying())
        transportSource.stop();
}

void playNotificationSound() {
    juce::var audioId;
    CustomMgr::getInstance()->getArchive("audioId", audioId);
    if (!audioId.isVoid() && static_cast<int>(audioId) != 1)
        return;
    CAudioPlay::getInstance()->play(notificationSoundFile().getFullPathName().toStdString());
}
