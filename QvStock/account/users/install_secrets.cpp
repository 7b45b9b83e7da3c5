/*
 * Keeps a key and a device id in a private file and seals short texts with the key. openOrCreate()
 * is the way in: it makes the folder private, tries read(), sets a file that read() refuses aside
 * and only then writes a new one. The object it returns holds key and id unchanged for its life,
 * and seal() and open() work from that key without touching the file again. These two must agree
 * on the layout of nonce, cipher text and tag, and open() needs the context that seal() was given.
 */
#include "account/users/install_secrets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "look/settings/damaged_files.h"
#include "look/text/utf8.h"
#include "platform/file_save.h"
#include "platform/private_folder.h"
#include "platform/process.h"
#include "platform/stored_file.h"

namespace {

constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr const char* kSealedPrefix = "v1:";
constexpr const char* kKeyLine = "key=";
constexpr const char* kDeviceLine = "device=";
// A key line and a device line take well under this.
constexpr std::size_t kMaxFileBytes = 4096;

std::string randomBytes(int count) {
    std::string bytes(static_cast<size_t>(count), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        return {};
    return bytes;
}

std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(two, sizeof(two), "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// Six random bytes in the form of a MAC address: locally administered, not multicast.
std::string newDeviceId() {
    std::string bytes = randomBytes(6);
    if (bytes.size() != 6)
        return {};
    // Clearing bit 0 makes the address not multicast, and setting bit 1 makes it locally
    // administered: 0x35 becomes 0x34, then 0x36.
    bytes[0] = static_cast<char>((static_cast<unsigned char>(bytes[0]) & 0xfe) | 0x02);
    char text[18];
    const auto b = [&](int i) { return static_cast<unsigned char>(bytes[static_cast<size_t>(i)]); };
    std::snprintf(text, sizeof(text), "%02X-%02X-%02X-%02X-%02X-%02X", b(0), b(1), b(2), b(3), b(4), b(5));
    return text;
}

bool isDeviceId(const juce::String& text) {
    if (text.length() != 17)
        return false;
    for (int i = 0; i < 17; ++i) {
        const auto c = text[i];
        // Six pairs and five joints make 17 characters, with a "-" at 2, 5, 8, 11 and 14.
        // Lower-case digits are refused, as newDeviceId() writes upper case.
        const bool ok = i % 3 == 2 ? c == '-' : juce::CharacterFunctions::isDigit(c) || (c >= 'A' && c <= 'F');
        if (!ok)
            return false;
    }
    return true;
}

// Why the file is not one only this user may read or write; empty when it is.
juce::String notPrivate(const juce::File& file) {
    struct stat info {};
    // The call lstat looks at a link itself, so a link is refused as no plain file even when it
    // points to one.
    if (::lstat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return "cannot be examined: " + juce::String(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return "not a plain file";
    if (info.st_uid != ::geteuid())
        return "owned by another user";
    // The mask 077 covers the rights of group and others: 0600 & 077 is 0, while 0644 & 077 is 044
    // and is refused.
    if ((info.st_mode & 077) != 0)
        return juce::String::formatted("mode %03o, open to other users", static_cast<unsigned>(info.st_mode & 0777));
    return {};
}

}  // namespace

juce::File InstallSecrets::defaultFile() {
    const auto executable = platform::currentExecutablePath();
    // The folder decides the file's name, so copies of the program in different folders have
    // separate secrets, and a copy that is moved looks for another file.
    const auto folder = std::filesystem::path(executable).parent_path().string();
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("quillfen")
        .getChildFile("install-" + sha256Hex(folder).substr(0, 16));
}

InstallSecrets::InstallSecrets(const Key& keyToUse, std::string id) : key(keyToUse), deviceId(std::move(id)) {}

std::unique_ptr<InstallSecrets> InstallSecrets::read(const juce::File& file, juce::String& fault) {
    fault = notPrivate(file);
    if (fault.isNotEmpty())
        return nullptr;
    std::string bytes;
    const auto outcome = platform::readStoredFile(file.getFullPathName().toStdString(), kMaxFileBytes, bytes);
    if (!outcome.ok()) {
        fault = utf8(outcome.reason.c_str());
        return nullptr;
    }
    juce::StringArray lines;
    lines.addLines(utf8(bytes));
    juce::String keyText, device;
    // Other lines are skipped, and of two key or device lines the last one counts. A missing line
    // leaves its text empty, which the test below refuses.
    for (const auto& line : lines) {
        if (line.startsWith(kKeyLine))
            keyText = line.fromFirstOccurrenceOf(kKeyLine, false, false);
        else if (line.startsWith(kDeviceLine))
            device = line.fromFirstOccurrenceOf(kDeviceLine, false, false);
    }
    juce::MemoryOutputStream keyBytes;
    if (!juce::Base64::convertFromBase64(keyBytes, keyText) || keyBytes.getDataSize() != 32 || !isDeviceId(device)) {
        fault = "no key or device id of the right form";
        return nullptr;
    }
    Key key{};
    std::memcpy(key.data(), keyBytes.getData(), key.size());
    return std::unique_ptr<InstallSecrets>(new InstallSecrets(key, device.toStdString()));
}

std::unique_ptr<InstallSecrets> InstallSecrets::openOrCreate(const juce::File& file, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::unique_ptr<InstallSecrets> {
        if (error != nullptr)
            *error = why;
        return nullptr;
    };
    const auto folder = file.getParentDirectory();
    if (!folder.getParentDirectory().createDirectory().wasOk())
        return fail("cannot make " + folder.getParentDirectory().getFullPathName().toStdString());
    if (!platform::ensurePrivateFolder(folder.getFullPathName().toStdString(), error))
        return nullptr;
    // A file that cannot be trusted or read is kept aside, never silently replaced: the
    // passwords sealed with its key no longer open, and the user is told so once.
    if (file.exists() || file.isSymbolicLink()) {
        // The test above asks for links too, because exists() follows a link and is false for one
        // that points nowhere.
        juce::String fault;
        if (auto existing = read(file, fault))
            return existing;
        const auto aside = damaged_files::setAside(
            file, fault + utf8("；用它加密的记住的密码已无法打开，请重新输入密码"));
        // Without a new place for the old file the save below would write over it, so the call
        // fails instead.
        if (aside.movedTo == juce::File())
            return fail("cannot set aside " + file.getFullPathName().toStdString());
    }

    // Key and id are both made and checked before anything is saved, so a lack of random bytes
    // leaves no half-made file.
    const std::string keyBytes = randomBytes(32);
    const std::string device = newDeviceId();
    if (keyBytes.size() != 32 || device.empty())
        return fail("no random bytes");
    const juce::String text = juce::String(kKeyLine) + juce::Base64::toBase64(keyBytes.data(), keyBytes.size()) + "\n" +
                              kDeviceLine + device + "\n";
    const auto saved = platform::saveFile(file.getFullPathName().toStdString(),
                                          std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8()));
    if (!saved)
        return fail(saved.message);
    Key key{};
    std::memcpy(key.data(), keyBytes.data(), key.size());
    return std::unique_ptr<InstallSecrets>(new InstallSecrets(key, device));
}

std::string InstallSecrets::seal(const std::string& secret, const std::string& context) const {
    // Each call draws a new nonce, because GCM loses its protection when one key uses a nonce
    // twice. In practice the same secret therefore gives a different text each time.
    const std::string nonce = randomBytes(kNonceBytes);
    if (nonce.size() != kNonceBytes)
        return {};
    std::string out = nonce;
    // GCM cipher text is as long as the secret, so the final size is known: 8 bytes give 12 + 8 +
    // 16 = 36, which is 48 characters in base64. The cipher pointer is taken after resize(), which
    // may move the bytes.
    out.resize(kNonceBytes + secret.size() + kTagBytes);
    auto* cipher = reinterpret_cast<unsigned char*>(out.data()) + kNonceBytes;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    // The order matters: the context goes in first, with no output buffer, then the secret, and
    // the tag can be fetched only after the final step. The first failure stops the chain.
    bool ok = ctx != nullptr &&
              EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(),
                                 reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(context.data()),
                                static_cast<int>(context.size())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), cipher, &length, reinterpret_cast<const unsigned char*>(secret.data()),
                                static_cast<int>(secret.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx.get(), cipher + length, &length) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, cipher + secret.size()) == 1;
    if (!ok)
        return {};
    return kSealedPrefix + juce::Base64::toBase64(out.data(), out.size()).toStdString();
}

std::optional<std::string> InstallSecrets::open(const std::string& sealed, const std::string& context) const {
    // A text shorter than the prefix fails here too, so substr(3) below stays within the text.
    if (sealed.compare(0, 3, kSealedPrefix) != 0)
        return std::nullopt;
    juce::MemoryOutputStream bytes;
    // Nonce and tag alone take 28 bytes: less would make cipherBytes negative, and exactly 28 is a
    // sealed empty secret.
    if (!juce::Base64::convertFromBase64(bytes, juce::String(sealed.substr(3))) ||
        bytes.getDataSize() < static_cast<size_t>(kNonceBytes + kTagBytes))
        return std::nullopt;
    const auto* data = static_cast<const unsigned char*>(bytes.getData());
    const int cipherBytes = static_cast<int>(bytes.getDataSize()) - kNonceBytes - kTagBytes;
    std::string plain(static_cast<size_t>(cipherBytes), '\0');
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    unsigned char tag[kTagBytes];
    std::memcpy(tag, data + kNonceBytes + cipherBytes, kTagBytes);
    int length = 0;
    // The context is fed in as in seal(), and the tag is set before the final step, which compares
    // it. Until that step succeeds the contents of plain are unchecked, so they are returned only
    // afterwards; a wrong key, a wrong context and changed bytes give the same empty result.
    const bool ok =
        ctx != nullptr && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), data) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(context.data()),
                          static_cast<int>(context.size())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, data + kNonceBytes,
                          cipherBytes) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &length) == 1;
    if (!ok)
        return std::nullopt;
    return plain;
}
