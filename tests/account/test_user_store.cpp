// The user store: set.xml read and written, the remembered list's rules, the sealed passwords
// and the installation's secrets, and the quit procedure.
#include <sys/stat.h>

#include <filesystem>

#include "qv_build_paths.h"
#include "account_test_support.h"

#include "account/login/login_reply.h"
#include "account/users/install_secrets.h"
#include "account/users/user_mgr.h"
#include "look/settings/damaged_files.h"
#include "look/text/utf8.h"

namespace {

using namespace account_test;

// Both the remember and the auto-login flag follow the last argument, and the nick name is built
// from the name, so a test can work out the expected values from the arguments alone.
UserRecord remembered(const char* name, const char* password, bool remember) {
    UserRecord record;
    record.name = name;
    record.psw = password;
    record.nickName = juce::String::fromUTF8("昵称") + name;
    record.headPortrait = "p1";
    record.id = "42";
    record.pendingServiceMessages = "7";
    record.remember_psw = remember;
    record.auto_login = remember;
    // Notices come first, then messages: 3 and 4 are read back further down as unRead_notice 3 and
    // unRead_message 4.
    record.setUnreadCounts(3, 4);
    record.loginType = CUserMgr::account;
    return record;
}

// Gives an account without a password and with both flags off, so a loaded list depends on the
// names and not on the sealing. Its message count of 2 lets a test see whether a later value
// replaced it.
juce::String userElement(const char* name, const char* extra = "") {
    return juce::String("<user name=\"") + name + "\" psw=\"\" nick_name=\"n-" + name +
           "\" head_portraits=\"\" remember_psw=\"0\" auto_login=\"0\" id=\"1\" message_service=\"\" "
           "unRead_message=\"2\" unRead_notice=\"0\" img=\"\" " + extra + "/>";
}

// A null version leaves the version element out, which is a different case from an old version.
// The users text is pasted in unescaped, so a caller can also pass broken XML on purpose.
juce::String setXml(const char* version, const juce::String& users, const char* userType = "1") {
    return juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<property>") +
           (version != nullptr ? juce::String("<version>") + version + "</version>" : juce::String()) +
           "<currentUserType>" + userType + "</currentUserType>" + users + "</property>";
}

// The store is a singleton, so these tests reach its reading and writing by deleting it and asking
// for it again, with set.xml in the scratch folder carrying the state across.
class UserStoreTest : public AccountTest {
protected:
    // Deletes the store (which writes set.xml) and makes it anew from the files.
    CUserMgr& reopen() {
        // Pointers and references taken from the earlier instance dangle after this; a test goes
        // on with the returned reference.
        CUserMgr::deleteInstance();
        return *CUserMgr::getInstance();
    }
    // Reads the disk and not the store, so a test looks here after the store has been deleted or
    // reopened, which is when set.xml is written.
    juce::String writtenFile() { return dir.getChildFile("set.xml").loadFileAsString(); }
};

// One user with every field remembered and one without a password pass through set.xml, so both
// what is kept and what is dropped are seen after the reload.
TEST_F(UserStoreTest, RememberedUsersSurviveARunWithEveryField) {
    auto* users = CUserMgr::getInstance();
    users->addUser(remembered("13800000001", "older1", true), true);
    users->addUser(remembered("13800000002", "newer2", false), true);
    // The type is part of the file too: it is checked after the reload, and it decides which
    // record currentUser gives.
    users->setCurrentUserType(CUserMgr::account);

    auto& again = reopen();
    ASSERT_EQ(again.userCount(), 2);
    EXPECT_EQ(again.getCurrentUserType(), CUserMgr::account);
    // Both users were added to the front, so the one added last has index 0 and the first one has
    // moved to index 1.
    const auto& newer = *again.userAt(0);
    const auto& older = *again.userAt(1);
    EXPECT_EQ(newer.name, "13800000002");
    EXPECT_EQ(older.name, "13800000001");
    EXPECT_EQ(older.psw, "older1");
    EXPECT_TRUE(older.remember_psw && older.auto_login);
    EXPECT_EQ(older.nickName, juce::String::fromUTF8("昵称13800000001"));
    EXPECT_EQ(older.headPortrait, "p1");
    EXPECT_EQ(older.id, "42");
    EXPECT_EQ(older.pendingServiceMessages, "7");
    EXPECT_EQ(older.unRead_notice, 3);
    EXPECT_EQ(older.unRead_message, 4);
    // The helper does not set this flag itself; with counts of 3 and 4 it has to come back true.
    EXPECT_TRUE(older.hasUnread);
    // Not remembered: no password kept.
    EXPECT_EQ(newer.psw, "");
    // Compares addresses: the current account is the first record of the list itself and not a
    // copy of it.
    EXPECT_EQ(again.currentUser(), again.userAt(0));
}

TEST_F(UserStoreTest, APasswordIsWrittenSealedOnlyForAnAccountThatRemembersIt) {
    auto* users = CUserMgr::getInstance();
    users->addUser(remembered("13800000001", "plainSecret1", true), true);
    users->addUser(remembered("13800000002", "plainSecret2", false), true);
    reopen();
    const auto text = writtenFile();
    // Both passwords share the beginning "plainSecret", so one search covers the remembered and
    // the forgotten one.
    EXPECT_FALSE(text.contains("plainSecret")) << text;
    const auto document = juce::XmlDocument::parse(text);
    ASSERT_NE(document, nullptr);
    // The version written has to be one the reader accepts; 20180502 is the lowest accepted in the
    // version test below.
    EXPECT_EQ(document->getChildByName("version")->getAllSubText(), "20180502");
    std::map<juce::String, juce::String> sealed;
    for (const auto* user : document->getChildWithTagNameIterator("user"))
        sealed[user->getStringAttribute("name")] = user->getStringAttribute("psw");
    // The prefix marks the sealed form. What follows differs from one sealing to the next, so it
    // can't be compared with a fixed text.
    EXPECT_TRUE(sealed["13800000001"].startsWith("v1:"));
    EXPECT_EQ(sealed["13800000002"], "");
    // set.xml is the user's alone.
    struct stat info {};
    ASSERT_EQ(::stat(dir.getChildFile("set.xml").getFullPathName().toRawUTF8(), &info), 0);
    // 077 picks out the permission bits of the group and of others: mode 0600 gives 0, while 0640
    // would give 040 and fail.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

// Shows that a sealed password is bound to its account as well as protected against change: one
// user gets an intact seal made for the other, the other a seal with its end altered.
TEST_F(UserStoreTest, APasswordThatDoesNotOpenLoadsTheUserWithoutOne) {
    auto* users = CUserMgr::getInstance();
    users->addUser(remembered("13800000001", "secret1", true), true);
    users->addUser(remembered("13800000002", "secret2", true), true);
    // The store has to go before the file is edited: its deletion writes set.xml and would
    // otherwise replace the edited text.
    CUserMgr::deleteInstance();
    // The second user's sealed password moved to the first, the first's damaged.
    auto document = juce::XmlDocument::parse(writtenFile());
    auto* first = document->getChildByAttribute("name", "13800000001");
    auto* second = document->getChildByAttribute("name", "13800000002");
    // Taken before the second user's attribute is overwritten, because the first user needs the
    // undamaged value.
    const auto moved = second->getStringAttribute("psw");
    // Four characters go and four come, so the length and the prefix stay right and the content
    // alone is wrong.
    second->setAttribute("psw", moved.dropLastCharacters(4) + "AAAA");
    first->setAttribute("psw", moved);
    writeFile("set.xml", document->toString());

    // The new instance reads the edited file. A password that can't be opened costs the user that
    // password, not the place in the list.
    auto& again = *CUserMgr::getInstance();
    ASSERT_EQ(again.userCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(again.userAt(i)->psw, "") << i;
        // Both flags were written as set, so finding them cleared shows that the load turned them
        // off together with the lost password.
        EXPECT_FALSE(again.userAt(i)->remember_psw) << i;
        EXPECT_FALSE(again.userAt(i)->auto_login) << i;
        EXPECT_EQ(again.userAt(i)->nickName, juce::String::fromUTF8("昵称") + again.userAt(i)->name) << i;
    }
}

// The key lives in the private install file and not in set.xml, so a set.xml used with new secrets
// still lists its users but yields no password.
TEST_F(UserStoreTest, AnotherInstallationsKeyOpensNoPassword) {
    CUserMgr::getInstance()->addUser(remembered("13800000001", "secret1", true), true);
    const auto deviceBefore = CUserMgr::getInstance()->getDeviceId();
    CUserMgr::deleteInstance();
    // Deleted while no store exists, so the next getInstance has to make new secrets instead of
    // going on with those it holds in memory.
    ASSERT_TRUE(dir.getChildFile("private").getChildFile("install").deleteFile());
    auto& again = *CUserMgr::getInstance();
    ASSERT_EQ(again.userCount(), 1);
    EXPECT_EQ(again.userAt(0)->psw, "");
    EXPECT_NE(again.getDeviceId(), deviceBefore) << "a new installation has a new device id";
}

// Follows one secrets file through creation, reopening, use and replacement. The objects opened
// earlier stay alive, so later ones can be compared with them.
TEST_F(UserStoreTest, TheInstallationsSecretsStayPrivateAndKeepTheirDeviceId) {
    const auto file = dir.getChildFile("private").getChildFile("install");
    const auto first = InstallSecrets::openOrCreate(file);
    ASSERT_NE(first, nullptr);
    struct stat info {};
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    // The folder is checked as well as the file: openOrCreate has to leave "private" without
    // access for the group or others.
    ASSERT_EQ(::stat(file.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);

    const auto again = InstallSecrets::openOrCreate(file);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getDeviceId(), first->getDeviceId());
    const auto sealed = first->seal("abc123", "ctx");
    // A second object opens what the first one sealed, so the key must have come back from the
    // file and not from memory.
    EXPECT_EQ(again->open(sealed, "ctx"), std::optional<std::string>("abc123"));
    // The context is part of the seal: the right key with another context gives nothing, which is
    // what ties a password to its account.
    EXPECT_EQ(again->open(sealed, "other"), std::nullopt);
    EXPECT_NE(first->seal("abc123", "ctx"), sealed) << "a fresh nonce every time";
    // An empty text, a bare prefix, a broken body, a plain password without the prefix and a seal
    // short of its last two characters must each give nullopt, not a partial result.
    for (const std::string& bad : std::vector<std::string>{"", "v1:", "v1:!!!", "abc123", sealed.substr(0, sealed.size() - 2)})
        EXPECT_EQ(again->open(bad, "ctx"), std::nullopt) << bad;

    // A secrets file open to others is not trusted: a new one replaces it.
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0644), 0);
    const auto replaced = InstallSecrets::openOrCreate(file);
    ASSERT_NE(replaced, nullptr);
    // The first object still holds the old secrets in memory, so its device id can be compared
    // although its file has been replaced.
    EXPECT_NE(replaced->getDeviceId(), first->getDeviceId());
    // The old seal no longer opens because the replacement brought a new key along with the new
    // device id.
    EXPECT_EQ(replaced->open(sealed, "ctx"), std::nullopt);
    // Another installation gets another device id.
    const auto other = InstallSecrets::openOrCreate(dir.getChildFile("private").getChildFile("other"));
    // A second file beside the first stands for another installation, so the ids must differ
    // though both are made by the same program on the same machine.
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->getDeviceId(), replaced->getDeviceId());
}

// A secrets file that cannot be used is never replaced without a word: it is kept aside as
// "<name>.damaged" with what it held, and the user is told once that the remembered passwords
// must be entered again; the new secrets are private.
TEST_F(UserStoreTest, AnUnusableSecretsFileIsSetAsideAndTold) {
    const struct {
        const char* name;
        int mode;
        const char* text;  // nullptr: a good file of the first secrets
    } cases[] = {
        {"open to others", 0644, nullptr},
        {"readable by the group", 0640, nullptr},
        {"no key", 0600, "device=02-00-00-00-00-01\n"},
        {"a short key", 0600, "key=AAAA\ndevice=02-00-00-00-00-01\n"},
    };
    for (const auto& c : cases) {
        // Each case has a file name of its own, so the ".damaged" file of one case can't be taken
        // for that of another.
        const auto file = dir.getChildFile("private").getChildFile(juce::String("install-") + c.name);
        const auto first = InstallSecrets::openOrCreate(file);
        ASSERT_NE(first, nullptr) << c.name;
        // The first two cases keep the good content, so their mode alone makes them unusable; the
        // last two have the good mode 0600, so their content alone does.
        if (c.text != nullptr) {
            ASSERT_TRUE(file.replaceWithText(c.text)) << c.name;
        }
        // The mode is set after the text, because replaceWithText puts a newly written file in the
        // old one's place and would lose a mode set earlier.
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), static_cast<mode_t>(c.mode)), 0) << c.name;
        const auto held = file.loadFileAsString();
        // Taking the list also empties it, so the single entry expected below can only come from
        // the call under test.
        damaged_files::takeUnshown();

        const auto replaced = InstallSecrets::openOrCreate(file);
        ASSERT_NE(replaced, nullptr) << c.name;
        const auto aside = file.getSiblingFile(file.getFileName() + ".damaged");
        EXPECT_EQ(aside.loadFileAsString(), held) << c.name << ": the old file is kept aside as it was";
        const auto told = damaged_files::takeUnshown();
        ASSERT_EQ(told.size(), 1u) << c.name;
        EXPECT_EQ(told[0].original, file);
        EXPECT_EQ(told[0].movedTo, aside);
        EXPECT_TRUE(told[0].reason.contains(juce::String::fromUTF8("重新输入密码"))) << told[0].reason;
        struct stat info {};
        ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ(info.st_mode & 077, 0u) << c.name;
        ASSERT_EQ(::stat(aside.getFullPathName().toRawUTF8(), &info), 0);
        // The first case was 0644, which leaves 044 under this mask, so moving the file aside must
        // also tighten its mode.
        EXPECT_EQ(info.st_mode & 077, 0u) << c.name << ": the old key set aside is the owner's alone";

        // The third opening finds a good file: it keeps the new device id and adds nothing to what
        // the user is to be told.
        const auto again = InstallSecrets::openOrCreate(file);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getDeviceId(), replaced->getDeviceId()) << c.name << ": the new file is used from now on";
        EXPECT_TRUE(damaged_files::takeUnshown().empty()) << c.name << ": told once";
    }
}

// The version is a lower limit for the whole file and not a filter on single users: below it the
// list stays empty and the file is moved away.
TEST_F(UserStoreTest, TheFileVersionGatesTheWholeFile) {
    struct Case {
        const char* version;
        int users;
    };
    // The limit 20180502 itself is read and so is a later version; one less, the short "2017" and
    // a missing version element are refused.
    const Case cases[] = {{"20180501", 0}, {nullptr, 0}, {"20180502", 1}, {"20190101", 1}, {"2017", 0}};
    for (const auto& c : cases) {
        // The old store goes first, so that nothing it does on deletion can touch the file written
        // for this case.
        CUserMgr::deleteInstance();
        // A file set aside in an earlier round would make the existence check below true for a
        // version that was read.
        dir.getChildFile("set.xml.damaged").deleteFile();
        writeFile("set.xml", setXml(c.version, userElement("13800000001")));
        EXPECT_EQ(CUserMgr::getInstance()->userCount(), c.users) << (c.version != nullptr ? c.version : "none");
        EXPECT_EQ(dir.getChildFile("set.xml.damaged").existsAsFile(), c.users == 0) << "a file not read is set aside";
        CUserMgr::getInstance()->setCurrentUserType(CUserMgr::guest);  // writes nothing back
    }
}

// A set.xml that cannot be read is set aside as it was and told; the next run's file holds that
// run's accounts and the one set aside stays.
TEST_F(UserStoreTest, ADamagedSetXmlIsSetAsideToldAndNeverWrittenOver) {
    const juce::File fixtures(QV_SOURCE_DIR "/tests/fixtures/damaged");
    const auto deep = dir.getChildFile("deep.xml");
    // The 200000 tags are never closed, yet the reason expected is the depth of 64: the limit has
    // to strike before the parser gets as far as the missing ends.
    ASSERT_TRUE(deep.replaceWithText(setXml("20180502", juce::String::repeatedString("<u>", 200000))));
    // 100 MB, made in place without content (a copy would write it all).
    const auto huge = dir.getChildFile("huge.xml");
    const struct {
        juce::File fixture;
        const char* reasonHas;
    } cases[] = {
        {fixtures.getChildFile("set_random.bin"), ""},
        {fixtures.getChildFile("set_truncated.xml"), "not valid XML"},
        {fixtures.getChildFile("set_empty.xml"), "the file is empty"},
        {fixtures.getChildFile("set_wrong_root.xml"), "<users>, not <property>"},
        {fixtures.getChildFile("set_old_version.xml"), "older than 20180502"},
        {fixtures.getChildFile("set_entities.xml"), "declarations"},
        {deep, "nested deeper than 64"},
        {huge, "more than the 1048576 bytes allowed"},
    };
    const auto file = dir.getChildFile("set.xml");
    const auto aside = dir.getChildFile("set.xml.damaged");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture.getFileName());
        // Deletion comes before the clearing, so a set.xml written by the last round's store is
        // already there and gets replaced by this round's file.
        CUserMgr::deleteInstance();
        aside.deleteFile();
        damaged_files::takeUnshown();
        // For the huge case no fixture exists on disk, its File being a mere marker, so the size
        // is compared instead: 100 << 20 is 104857600 bytes. The shift binds tighter than the
        // comparison.
        const auto keptAsItWas = [&] { return c.fixture == huge ? aside.getSize() == 100 << 20 : aside.hasIdenticalContentTo(c.fixture); };
        if (c.fixture == huge) {
            ASSERT_TRUE(file.create().wasOk());
            // Growing the empty file gives it the size without writing the content. At 104857600
            // bytes it is a hundred times the 1048576 allowed.
            std::filesystem::resize_file(file.getFullPathName().toStdString(), 100u << 20);
        } else {
            ASSERT_TRUE(c.fixture.copyFileTo(file));
        }

        // Making the store reads set.xml, and that is when the file is moved aside and the report
        // is entered.
        auto* users = CUserMgr::getInstance();
        EXPECT_EQ(users->userCount(), 0);
        EXPECT_TRUE(keptAsItWas());
        const auto told = damaged_files::takeUnshown();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].original, file);
        EXPECT_EQ(told[0].movedTo, aside);
        EXPECT_TRUE(told[0].reason.contains(c.reasonHas)) << told[0].reason;

        users->addUser(remembered("13800000009", "", false), true);
        // The account type matters here, because a guest run leaves set.xml unwritten and the
        // check of the new file would find nothing.
        users->setCurrentUserType(CUserMgr::account);
        CUserMgr::deleteInstance();
        EXPECT_TRUE(writtenFile().contains("13800000009"));
        // Checked a second time because the store has now written a set.xml of its own, which must
        // not reach the file set aside.
        EXPECT_TRUE(keptAsItWas()) << "the damaged file is kept as it was";
    }
}

TEST_F(UserStoreTest, TwelveUsersKeepTenAndARepeatedNameKeepsItsLaterValues) {
    juce::String users;
    // The names are distinct: 0 to 9 give a last digit, while 10 and 11 give "13800000000x" and
    // "13800000001x". The limit therefore drops the last two of the file, not repeated names.
    for (int i = 0; i < 12; ++i)
        users << userElement(("1380000000" + std::to_string(i % 10) + (i >= 10 ? "x" : "")).c_str());
    writeFile("set.xml", setXml("20180502", users));
    auto& store = *CUserMgr::getInstance();
    ASSERT_EQ(store.userCount(), 10);
    EXPECT_EQ(store.userAt(0)->name, "13800000000");
    EXPECT_EQ(store.userAt(9)->name, "13800000009");

    CUserMgr::deleteInstance();
    // The second "a" overwrites the values of the first but keeps its place before "b"; the
    // element without a name is skipped.
    writeFile("set.xml", setXml("20180502", userElement("a") + userElement("b") +
                                               "<user name=\"a\" nick_name=\"later\" unRead_message=\"x\"/>" +
                                               "<user nick_name=\"no name\"/>"));
    auto& repeated = *CUserMgr::getInstance();
    ASSERT_EQ(repeated.userCount(), 2);
    EXPECT_EQ(repeated.userAt(0)->name, "a");
    EXPECT_EQ(repeated.userAt(0)->nickName, "later");
    // The first element said 2 and the later one "x", which is no number, so the later value wins
    // as 0.
    EXPECT_EQ(repeated.userAt(0)->unRead_message, 0);
    EXPECT_EQ(repeated.userAt(1)->name, "b");
}

// A nick name of any length, from the file or from a login reply, is kept at the length a nick
// name is kept.
TEST_F(UserStoreTest, AHugeNickNameIsKeptCutToTheLengthKept) {
    // The character takes three bytes in UTF-8, so the name is about 600000 bytes. That keeps the
    // file under the 1048576 allowed, and the name is cut instead of the file being refused.
    const auto huge = juce::String::repeatedString(utf8("长"), 200000);
    writeFile("set.xml", setXml("20180502", "<user name=\"a\" nick_name=\"" + huge + "\"/>"));
    ASSERT_EQ(CUserMgr::getInstance()->userCount(), 1);
    // The limit counts characters and not bytes, so a cut can't fall inside a character.
    EXPECT_EQ(CUserMgr::getInstance()->userAt(0)->nickName, huge.substring(0, AccountRecord::maxNickNameLength));

    UserRecord record, guest;
    // The second way in for a nick name: the login reply is read into a record without set.xml,
    // and the same limit must hold there.
    const auto reading = login_reply::read(10003, R"({"code":10000,"menu":[],"data":{"nickname":")" + huge + "\"}}",
                                           record, guest, {});
    // A name that is too long is shortened and is no reason to refuse the login.
    EXPECT_TRUE(reading.accepted);
    EXPECT_EQ(record.nickName, huge.substring(0, AccountRecord::maxNickNameLength));
}

TEST_F(UserStoreTest, AddingKeepsTenMostRecentFirst) {
    auto& store = *CUserMgr::getInstance();
    // Eleven names, u0 to u10, each put in front, so u0 is pushed past the tenth place and u10
    // leads.
    for (int i = 0; i < 11; ++i)
        store.addUser(remembered(("u" + std::to_string(i)).c_str(), "p", false), true);
    ASSERT_EQ(store.userCount(), 10);
    EXPECT_EQ(store.userAt(0)->name, "u10");
    EXPECT_EQ(store.findUser("u0"), nullptr) << "the oldest went";
    auto known = remembered("u5", "new", true);
    known.nickName = "renamed";
    store.addUser(known, false);
    EXPECT_EQ(store.userAt(0)->name, "u5") << "a known name moves to the front whatever toFront says";
    EXPECT_EQ(store.userAt(0)->nickName, "renamed");
    EXPECT_EQ(store.userCount(), 10);
    store.addUser(UserRecord(), true);
    EXPECT_EQ(store.userCount(), 10) << "a record without a name is ignored";
    EXPECT_EQ(store.findUser(""), nullptr);
    // Names are compared with their case: "u5" is in the list, "U5" is not found.
    EXPECT_EQ(store.findUser("U5"), nullptr);
    // With ten users the indexes run from 0 to 9, so both 10 and -1 lie just outside and give
    // null.
    EXPECT_EQ(store.userAt(10), nullptr);
    EXPECT_EQ(store.userAt(-1), nullptr);
}

TEST_F(UserStoreTest, AGuestRunWritesNothingAndTheFileCanMakeTheGuestCurrent) {
    // The user type "2" in the file makes the guest current, although the file also lists an
    // account.
    writeFile("set.xml", setXml("20180502", userElement("13800000001"), "2"));
    const auto before = writtenFile();
    auto& store = *CUserMgr::getInstance();
    // The guest has a record of its own outside the list, and currentUser must give that very
    // object.
    EXPECT_EQ(store.currentUser(), &store.guestRecord());
    EXPECT_TRUE(store.isGuest());
    // Gives the store something it would have to write, so the unchanged file shows that a guest
    // run holds back real changes.
    store.addUser(remembered("13800000002", "p", true), true);
    reopen();
    EXPECT_EQ(writtenFile(), before);
}

TEST_F(UserStoreTest, TokensOfNobodyAreEmpty) {
    // The account type with an empty list counts as nobody too: currentUser is null, and the
    // tokens must come out empty all the same.
    for (const int type : {CUserMgr::nobody, CUserMgr::account}) {
        CUserMgr::getInstance()->setCurrentUserType(type);
        EXPECT_EQ(CUserMgr::getToken(), "");
        EXPECT_EQ(CUserMgr::getSToken(), "");
        EXPECT_EQ(CUserMgr::getInstance()->currentUser(), nullptr);
    }
}

// ---- the quit procedure ------------------------------------------------------------------------

struct ExitRecorder {
    ApplicationExit exit(int upgradeState) {
        // The order is fixed by ApplicationExit: upgrade state, ending the upgrader, quitting,
        // going back to the login page, and the window for the progress.
        return {[upgradeState] { return upgradeState; }, [this] { ++upgraderEnded; }, [this] { ++quits; },
                [this] { ++logOuts; }, [this] { return &window; }};
    }
    int upgraderEnded = 0;
    int quits = 0;
    int logOuts = 0;
    // Where the logout shows its progress.
    juce::Component window;
};

// Generous for a loaded machine; the time-out of the tests' client is 0.6 s.
constexpr int kLogoutEndMs = 20000;

TEST_F(UserStoreTest, QuittingEndsALiveUpgraderAndLogsTheAccountOut) {
    struct Case {
        bool killUpdater;
        bool clearAutoLogin;
        int upgradeState;
        int upgraderEnded;
    };
    // The upgrader is ended when both conditions hold: killUpdater with state 1 gives one call,
    // killUpdater with state 2 gives none, and state 1 without killUpdater gives none.
    const Case cases[] = {{true, true, 2, 0}, {true, false, 1, 1}, {false, false, 1, 0}};
    for (const auto& c : cases) {
        clearPosts();
        auto& store = *CUserMgr::getInstance();
        // Adding the same name again sets auto_login back to true, which the first case has
        // cleared, so every round starts alike.
        store.addUser(remembered("13800000001", "p", true), true);
        store.setCurrentUserType(CUserMgr::account);
        ExitRecorder recorder;
        store.setApplicationExit(recorder.exit(c.upgradeState));
        store.quitApplication(c.killUpdater, c.clearAutoLogin);
        // Checked before the message loop runs: the upgrader is ended within the call, while the
        // quit waits for the logout to finish.
        EXPECT_EQ(recorder.upgraderEnded, c.upgraderEnded);
        EXPECT_TRUE(runUntil([&] { return recorder.quits == 1; }, kLogoutEndMs));
        EXPECT_EQ(store.logoutUnderWay(), nullptr);
        EXPECT_EQ(store.currentUser()->auto_login, !c.clearAutoLogin);
        const auto sent = posts();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, "/api/softqvsv/logout");
        EXPECT_EQ(sent[0].body, "device_id=" + store.getDeviceId());
    }
}

// The logout shares the request with the quit but ends in another callback, so both counters are
// watched.
TEST_F(UserStoreTest, LoggingOutSendsTheLogoutAndAsksForTheLoginPageNotAQuit) {
    auto& store = *CUserMgr::getInstance();
    store.addUser(remembered("13800000001", "p", true), true);
    store.setCurrentUserType(CUserMgr::account);
    ExitRecorder recorder;
    store.setApplicationExit(recorder.exit(1));
    DialogRecorder dialogs;
    store.logOut();
    EXPECT_TRUE(runUntil([&] { return recorder.logOuts == 1; }, kLogoutEndMs));
    // The loop runs on for a moment, so a quit or a dialog posted late would still be seen by the
    // checks below.
    runMessages(100);
    EXPECT_EQ(recorder.quits, 0);
    EXPECT_EQ(recorder.upgraderEnded, 0);
    EXPECT_FALSE(store.currentUser()->auto_login);
    // An answered logout tells nothing.
    EXPECT_TRUE(dialogs.seen.empty());
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/api/softqvsv/logout");

    // Without a way back from the shell the logout ends the program, as before.
    clearPosts();
    // Just the quit callback is given. The store must cope with the empty ones and fall back on
    // the quit where no login page can be shown.
    store.setApplicationExit({nullptr, nullptr, [&recorder] { ++recorder.quits; }, nullptr, nullptr});
    store.logOut();
    EXPECT_TRUE(runUntil([&] { return recorder.quits == 1; }, kLogoutEndMs));
}

TEST_F(UserStoreTest, AGuestQuitsWithoutALogout) {
    auto& store = *CUserMgr::getInstance();
    store.setCurrentUserType(CUserMgr::guest);
    ExitRecorder recorder;
    store.setApplicationExit(recorder.exit(1));
    store.quitApplication(true, true);
    // Checked straight after the call, without running the loop: a guest has no logout to wait
    // for.
    EXPECT_EQ(recorder.quits, 1);
    runMessages(100);
    EXPECT_TRUE(posts().empty());
}

// A stalled service holds neither the quit nor the logout on the message thread: the call returns
// with the request under way and its progress over the window, which goes when the client's
// time-out ends the request; then the program quits, or the login page comes back with the
// failure told. A quit asked while the logout waits sends no second request and follows its end.
TEST_F(UserStoreTest, AStalledLogoutLeavesTheMessageThreadFreeAndIsTold) {
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "logout");
        auto& store = *CUserMgr::getInstance();
        store.addUser(remembered("13800000001", "p", true), true);
        store.setCurrentUserType(CUserMgr::account);
        ExitRecorder recorder;
        store.setApplicationExit(recorder.exit(2));
        // The tests' service now holds its answer back, so the request ends by the client's
        // time-out.
        control("stall=1");
        clearPosts();
        DialogRecorder dialogs;
        if (quit)
            store.quitApplication(true, false);
        else
            store.logOut();
        // The message thread is free while the request waits: what is posted as the call returns
        // runs before the request's end (a call that waited for the request would have posted
        // its end first).
        bool turned = false;
        bool waitingAsItTurned = false;
        juce::MessageManager::callAsync([&] {
            turned = true;
            waitingAsItTurned = store.logoutUnderWay() != nullptr;
        });
        ASSERT_TRUE(runUntil([&] { return turned; }, kLogoutEndMs));
        EXPECT_TRUE(waitingAsItTurned) << "the call held the message thread until the request ended";
        ASSERT_NE(store.logoutUnderWay(), nullptr);
        EXPECT_EQ(recorder.quits + recorder.logOuts, 0);
        auto* progress = store.logoutUnderWay()->getProgress();
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->getParentComponent(), &recorder.window);
        EXPECT_TRUE(progress->isVisible());
        if (!quit) {
            // The address of the waiting logout is kept to show that the quit joins it and does
            // not start another.
            const auto* first = store.logoutUnderWay();
            store.quitApplication(false, false);
            EXPECT_EQ(store.logoutUnderWay(), first) << "the quit put a logout of its own in the waiting one's place";
        }
        // Holds for both rounds: in the second one the quit asked meanwhile decides the ending, so
        // the login page does not come back.
        EXPECT_TRUE(runUntil([&] { return recorder.quits == 1; }, kLogoutEndMs));
        EXPECT_EQ(recorder.logOuts, 0);
        EXPECT_EQ(store.logoutUnderWay(), nullptr);
        EXPECT_EQ(recorder.window.getNumChildComponents(), 0);
        runMessages(100);
        // Nothing is told when the program is about to quit, even though the logout went
        // unanswered.
        EXPECT_TRUE(dialogs.seen.empty());
        // The quit follows the client's time-out and not an answer of the service, so the
        // service's record of the request is waited for before it is counted.
        EXPECT_TRUE(runUntil([] { return !posts().empty(); }, kLogoutEndMs));
        EXPECT_EQ(posts().size(), 1u) << "one logout request, whatever came while it waited";
        control("stall=0");
    }
    // The login page back, and the failure told over it.
    auto& store = *CUserMgr::getInstance();
    ExitRecorder recorder;
    store.setApplicationExit(recorder.exit(2));
    control("stall=1");
    DialogRecorder dialogs;
    store.logOut();
    EXPECT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }, kLogoutEndMs));
    // By the time the failure is shown, the login page callback has already run.
    EXPECT_EQ(recorder.logOuts, 1);
    EXPECT_EQ(dialogs.messages(), std::vector<juce::String>{CUserMgr::logoutFailedText()});
    EXPECT_EQ(dialogs.seen[0].button, utf8("确定"));
}

// A logout reply the service cut short (its head alone, half its body, all but its last byte) is
// no confirmation: the account is logged out here and the user told that the service did not
// confirm it, as for any failure of the network.
TEST_F(UserStoreTest, ALogoutReplyCutShortIsToldAsUnconfirmed) {
    for (const char* cut : {"cut=head", "cut=half", "cut=byte"}) {
        SCOPED_TRACE(cut);
        auto& store = *CUserMgr::getInstance();
        store.addUser(remembered("13800000001", "p", true), true);
        store.setCurrentUserType(CUserMgr::account);
        ExitRecorder recorder;
        store.setApplicationExit(recorder.exit(2));
        // The service is reset and told where to cut its next reply in one request, so nothing of
        // the last round is left over.
        control(std::string("reset=1&") + cut);
        DialogRecorder dialogs;
        store.logOut();
        ASSERT_TRUE(runUntil([&] { return recorder.logOuts == 1; }, kLogoutEndMs));
        // What the logout tells is already posted as the login page comes back.
        runMessages(100);
        EXPECT_EQ(dialogs.messages(), std::vector<juce::String>{CUserMgr::logoutFailedText()});
        control("reset=1");
    }
}

}  // namespace
