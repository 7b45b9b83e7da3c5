/*
 * Restores the remembered accounts when the store is made, keeps them in order of use, and writes
 * them back when it is deleted. Unless the guest is current, the front of users is the current
 * account, so reordering the list changes whose tokens are handed out and who is logged out. What
 * load() could not use is carried to save(): setXmlWritable bars the write, and unopenedPsw goes
 * back to disk. quitApplication() and logOut() pass their last step to endSession(), which parks
 * it in afterLogout until logoutEnded() runs it.
 */
#include "account/users/user_mgr.h"

#include <algorithm>
#include <filesystem>

#include "account/panels/msg_component.h"
#include "account/service/http_interface.h"
#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"
#include "look/settings/damaged_files.h"
#include "look/desktop/program_log.h"
#include "look/settings/xml_reader.h"
#include "platform/process.h"

JUCE_IMPLEMENT_SINGLETON(CUserMgr)

namespace {

// Built on the first call and copied by the constructor, so useFiles() affects only a store made
// after it.
UserStoreFiles& nextFiles() {
    static UserStoreFiles files = UserStoreFiles::forThisInstallation();
    return files;
}

// What seals a password: the account's name, so a sealed text opens only for its own account.
std::string sealContext(const juce::String& name) { return "set.xml psw " + name.toStdString(); }

// Only the first character after leading blanks counts: "1", "true" and "Yes" are on, while "0",
// "false", "on" and a missing attribute are off.
bool flagAttribute(const juce::XmlElement& element, const char* name) {
    const auto text = element.getStringAttribute(name).trimStart();
    return text.isNotEmpty() && juce::String("1tyTY").containsChar(text[0]);
}

std::string textAttribute(const juce::XmlElement& element, const char* name) {
    return element.getStringAttribute(name).toStdString();
}

// Why the document is not a file of remembered users this program reads; ok when it is.
juce::Result checkShape(const juce::XmlElement& document) {
    if (!document.hasTagName("property"))
        return juce::Result::fail("its root element is <" + document.getTagName() + ">, not <property>");
    const auto* version = document.getChildByName("version");
    if (version == nullptr)
        return juce::Result::fail("it has no <version>");
    const auto text = version->getAllSubText().trim();
    // Compared as text, which matches date order while both are eight digits: "20180501" is
    // refused, "20190101" passes, and an empty version is refused as the smaller text.
    if (text.compare(CUserMgr::kFileVersion) < 0)
        return juce::Result::fail("its version \"" + text + "\" is older than " + CUserMgr::kFileVersion);
    return juce::Result::ok();
}

}  // namespace

UserStoreFiles UserStoreFiles::forThisInstallation() {
    const auto executable = juce::File(juce::String(platform::currentExecutablePath()));
    return {executable.getParentDirectory().getChildFile("set.xml"), InstallSecrets::defaultFile()};
}

void CUserMgr::useFiles(const UserStoreFiles& files) { nextFiles() = files; }

CUserMgr::CUserMgr() : files(nextFiles()) {
    guest_.loginType = guest;
    // Must come before load(), which opens the sealed passwords with these secrets. Null is
    // allowed: the device id stays empty and load() keeps the passwords sealed.
    secrets = InstallSecrets::openOrCreate(files.secrets);
    if (secrets != nullptr)
        deviceId = secrets->getDeviceId();
    applicationExit.quit = [] { juce::JUCEApplicationBase::quit(); };
    load();
}

CUserMgr::~CUserMgr() {
    save();
    users.clear();
    clearSingletonInstance();
}

// Only guest is singled out: with nobody as the type, a remembered account at the front is still
// returned.
UserRecord* CUserMgr::currentUser() { return currentUserType == guest ? &guest_ : firstUser(); }

std::string CUserMgr::getToken() {
    const auto* user = getInstance()->currentUser();
    return user != nullptr ? user->token : std::string();
}

std::string CUserMgr::getSToken() {
    const auto* user = getInstance()->currentUser();
    return user != nullptr ? user->s_token : std::string();
}

UserRecord* CUserMgr::userAt(int index) {
    return index >= 0 && index < userCount() ? users[static_cast<size_t>(index)].get() : nullptr;
}

UserRecord* CUserMgr::findUser(const juce::String& name) {
    if (name.isEmpty())
        return nullptr;
    const auto found = std::find_if(users.begin(), users.end(), [&](const auto& user) { return user->name == name; });
    return found != users.end() ? found->get() : nullptr;
}

void CUserMgr::addUser(const UserRecord& record, bool toFront) {
    if (record.name.isEmpty())
        return;
    const auto known = std::find_if(users.begin(), users.end(), [&](const auto& user) { return user->name == record.name; });
    if (known != users.end()) {
        **known = record;
        // Brings the known record to the front and moves those before it back by one: A B C D with
        // C known becomes C A B D. toFront plays no part here.
        std::rotate(users.begin(), known, known + 1);
        return;
    }
    auto copy = std::make_unique<UserRecord>(record);
    if (toFront)
        users.insert(users.begin(), std::move(copy));
    else
        users.push_back(std::move(copy));
    // At ten records a new one for the front pushes out the last, while one for the back is itself
    // dropped.
    if (userCount() > maxUsers)
        users.pop_back();
}

void CUserMgr::load() {
    users.clear();
    if (!files.setXml.existsAsFile())
        return;
    std::unique_ptr<juce::XmlElement> document;
    auto outcome = xml_reader::parseFile(files.setXml, document);
    if (outcome.wasOk())
        outcome = checkShape(*document);
    if (outcome.failed()) {
        // An empty movedTo means the damaged file is still in place, and save() must then leave it
        // alone.
        setXmlWritable = damaged_files::setAside(files.setXml, outcome.getErrorMessage()).movedTo != juce::File();
        return;
    }
    int unopened = 0;
    for (const auto* child : document->getChildIterator()) {
        if (child->hasTagName("currentUserType")) {
            const auto text = child->getAllSubText();
            currentUserType = text == "1" ? account : text == "2" ? guest : nobody;
            continue;
        }
        if (!child->hasTagName("user") || child->getStringAttribute("name").isEmpty())
            continue;
        UserRecord record;
        record.name = child->getStringAttribute("name");
        record.nickName = AccountRecord::boundedNickName(child->getStringAttribute("nick_name"));
        record.headPortrait = child->getStringAttribute("head_portraits");
        record.id = child->getStringAttribute("id");
        record.pendingServiceMessages = child->getStringAttribute("message_service");
        record.remember_psw = flagAttribute(*child, "remember_psw");
        record.auto_login = flagAttribute(*child, "auto_login");
        // Notices go first, then messages; both are int, so a swap would compile unnoticed.
        record.setUnreadCounts(child->getIntAttribute("unRead_notice"), child->getIntAttribute("unRead_message"));
        const std::string sealed = textAttribute(*child, "psw");
        std::optional<std::string> password;
        if (record.remember_psw && !sealed.empty() && secrets != nullptr)
            password = secrets->open(sealed, sealContext(record.name));
        if (password) {
            record.psw = *password;
        } else {
            // A stored flag "1" with a psw that does not open ends with psw empty and both flags
            // off in memory, while the unopened fields carry the stored values to save(). Missing
            // secrets take the same path; a flag without sealed text is dropped.
            if (record.remember_psw && !sealed.empty()) {
                record.unopenedPsw = sealed;
                // Has to be read before auto_login is cleared below.
                record.unopenedAutoLogin = record.auto_login;
                ++unopened;
            }
            // Without its password the account can neither fill it in nor log in by itself.
            record.remember_psw = false;
            record.auto_login = false;
        }
        addUser(record, false);
    }
    if (unopened > 0)
        QV_PROGRAM_LOG(Warn, "the remembered passwords of " << unopened << " accounts in " << files.setXml.getFullPathName()
                                                            << " do not open with this installation's key; they are "
                                                               "kept as stored and asked for again");
}

void CUserMgr::save() const {
    if (currentUserType == guest || !setXmlWritable)
        return;
    juce::XmlElement root("property");
    root.createNewChildElement("version")->addTextElement(kFileVersion);
    root.createNewChildElement("currentUserType")->addTextElement(juce::String(currentUserType));
    for (const auto& user : users) {
        auto* element = root.createNewChildElement("user");
        std::string sealed;
        // A password held in memory wins over unopenedPsw: once it seals, keep is false and the
        // old sealed text is not written again.
        if (user->remember_psw && !user->psw.empty() && secrets != nullptr)
            sealed = secrets->seal(user->psw, sealContext(user->name));
        // What could not be opened is written back as it was read, never dropped.
        const bool keep = sealed.empty() && !user->unopenedPsw.empty();
        if (keep)
            sealed = user->unopenedPsw;
        element->setAttribute("name", user->name);
        element->setAttribute("psw", utf8(sealed.c_str()));
        element->setAttribute("nick_name", user->nickName);
        element->setAttribute("head_portraits", user->headPortrait);
        // The || binds tighter than the ?:, so keep alone turns the flag back on. load() had
        // cleared it, and without "1" here the next run would not try to open the password.
        element->setAttribute("remember_psw", user->remember_psw || keep ? "1" : "0");
        element->setAttribute("auto_login", user->auto_login || (keep && user->unopenedAutoLogin) ? "1" : "0");
        element->setAttribute("id", user->id);
        element->setAttribute("message_service", user->pendingServiceMessages);
        element->setAttribute("unRead_message", user->unRead_message);
        element->setAttribute("unRead_notice", user->unRead_notice);
        element->setAttribute("img", juce::String());
    }
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    // A failed write leaves the file of the last run as it was.
    unsaved_changes::save(utf8("记住的账户"), files.setXml, root.toString(format));
}

void CUserMgr::quitApplication(bool killUpdater, bool clearAutoLogin) {
    // An empty upgradeState or endUpgradeProgram skips this step. It comes before the logout,
    // whose end may take until the client's time-out.
    if (killUpdater && applicationExit.upgradeState && applicationExit.upgradeState() != kUpgradeNothingToDo &&
        applicationExit.endUpgradeProgram)
        applicationExit.endUpgradeProgram();
    endSession(clearAutoLogin, [this](bool) {
        if (applicationExit.quit)
            applicationExit.quit();
    });
}

juce::String CUserMgr::logoutFailedText() {
    return utf8("服务器未确认退出登录（") + utf8(CHttpInterface::networkFailureText()) + utf8("），本机已退出此账户。");
}

void CUserMgr::logOut() {
    endSession(true, [this](bool answered) {
        if (applicationExit.logOut)
            applicationExit.logOut();
        else if (applicationExit.quit)
            applicationExit.quit();
        // Over the login page, which the shell shows from the message loop.
        if (!answered)
            juce::MessageManager::callAsync([] {
                showMsgComponentDialog(MsgComponent::warning, utf8("提示"), logoutFailedText(), utf8("确定"));
            });
    });
}

void CUserMgr::endSession(bool clearAutoLogin, std::function<void(bool answered)> then) {
    auto* user = currentUser();
    if (clearAutoLogin && user != nullptr)
        user->auto_login = false;
    // Stored before the check for a logout under way, so the latest caller decides what follows:
    // quitApplication() during a logOut() quits when the running request ends, and the login page
    // is not asked for.
    afterLogout = std::move(then);
    if (logout != nullptr)
        return;
    // Nothing to log out counts as answered, so logOut() shows no failure notice; the follow-up
    // runs before this method returns.
    if (user == nullptr || currentUserType == guest) {
        logoutEnded(true);
        return;
    }
    auto* window = applicationExit.window ? applicationExit.window() : nullptr;
    logout = std::make_unique<LogoutRequest>(*user, window, [this](bool answered) { logoutEnded(answered); });
}

void CUserMgr::logoutEnded(bool answered) {
    // The request is inside its own call here: it touches nothing once the call returned.
    logout.reset();
    // Emptied before it runs, and after logout is reset, so that a follow-up may itself call
    // endSession() without losing its new callback or finding the old request still in place.
    if (auto then = std::exchange(afterLogout, nullptr))
        then(answered);
}
