#include "shell/about/notification_sound.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

#include "platform/file_save.h"

namespace {

constexpr double kSampleRate = 44100.0;
constexpr int kChannels = 2;
constexpr int kBitsPerSample = 16;

// One bell-like note: a sine with a little of its octave, a 5 ms rise and an exponential decay.
struct Note {
    double frequency;
    double start;     // seconds
    double decay;     // seconds for the level to fall to 1/e
    double level;
};

constexpr Note kNotes[] = {
    {880.0, 0.00, 0.09, 0.32},   // A5
    {1318.5, 0.11, 0.12, 0.28},  // E6
};
constexpr double kLength = 0.45;

float sampleAt(double time) {
    constexpr double twoPi = 6.283185307179586;
    double value = 0.0;
    for (const auto& note : kNotes) {
        const double t = time - note.start;
        if (t < 0.0)
            continue;
        const double rise = std::min(1.0, t / 0.005);
        const double envelope = note.level * rise * std::exp(-t / note.decay);
        value += envelope * (std::sin(twoPi * note.frequency * t) + 0.25 * std::sin(twoPi * 2.0 * note.frequency * t));
    }
    // The last 20 ms fade out, so that the file ends on silence.
    const double tail = (kLength - time) / 0.02;
    return static_cast<float>(value * std::min(1.0, std::max(0.0, tail)));
}

}  // namespace

juce::File notificationSoundFile() {
    return juce::File::getCurrentWorkingDirectory().getChildFile("res").getChildFile("audio").getChildFile(
        "WindowsNotify.wav");
}

bool writeNotificationSound(const juce::File& file) {
    const int frames = static_cast<int>(kLength * kSampleRate);
    juce::AudioBuffer<float> buffer(kChannels, frames);
    for (int i = 0; i < frames; ++i) {
        const auto value = sampleAt(i / kSampleRate);
        for (int channel = 0; channel < kChannels; ++channel)
            buffer.setSample(channel, i, value);
    }
    if (!file.getParentDirectory().createDirectory().wasOk())
        return false;
    juce::MemoryBlock wav;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream>(wav, false);
        std::unique_ptr<juce::AudioFormatWriter> writer(
            juce::WavAudioFormat().createWriterFor(stream.get(), kSampleRate, kChannels, kBitsPerSample, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release();  // the writer owns it now
        if (!writer->writeFromAudioSampleBuffer(buffer, 0, frames))
            return false;
    }  // the writer completes the header as it goes
    const auto* bytes = static_cast<const char*>(wav.getData());
    return platform::saveFile(file.getFullPathName().toStdString(), std::string_view(bytes, wav.getSize()), 0644).ok();
}
