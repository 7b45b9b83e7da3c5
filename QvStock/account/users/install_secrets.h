// The secrets of one installation of the program, kept apart from the remembered users in a
// file that only this user can read (mode 0600 in a folder of mode 0700): a random 256-bit key
// that seals remembered passwords, and the device id that the account service knows this
// installation by (six random bytes, upper-case hexadecimal, joined by "-").
//
// A sealed text is "v1:" and the base64 of a random 12-byte nonce, the AES-256-GCM cipher text
// and its 16-byte tag; the context (the account's name) is authenticated with it, so a sealed
// password moved to another account does not open. Message thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <juce_core/juce_core.h>

class InstallSecrets {
public:
    // The secrets file of the running program's installation: "~/.config/quillfen/install-" and
    // 16 hexadecimal digits of the SHA-256 digest of the executable's folder.
    static juce::File defaultFile();

    // Reads the file, or makes it with fresh secrets when it is missing. A file that cannot be
    // read, or is open to other users, is set aside as "<name>.damaged" (damaged_files.h: logged,
    // and the user told once that remembered passwords must be entered again, since those
    // sealed under its key no longer open) before the new one is made. Null, with error set,
    // when its folder cannot be made private, the old file cannot be set aside or the new one
    // cannot be written.
    static std::unique_ptr<InstallSecrets> openOrCreate(const juce::File& file, std::string* error = nullptr);

    const std::string& getDeviceId() const noexcept { return deviceId; }

    std::string seal(const std::string& secret, const std::string& context) const;
    // Nothing when the text was not sealed by this key for this context, or is damaged.
    std::optional<std::string> open(const std::string& sealed, const std::string& context) const;

private:
    using Key = std::array<unsigned char, 32>;
    InstallSecrets(const Key& key, std::string deviceId);

    // The secrets of the file; null with fault set when they cannot be used.
    static std::unique_ptr<InstallSecrets> read(const juce::File& file, juce::String& fault);

    const Key key;
    const std::string deviceId;
};
