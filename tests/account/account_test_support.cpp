#include "account_test_support.h"

#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>

#include "qv_build_paths.h"
#include "account/panels/msg_component.h"
#include "account/recovery/retrive_password.h"
#include "account/register/register_page.h"
#include "account/premarket/premarket_data.h"
#include "account/users/user_mgr.h"
#include "look/desktop/program_log.h"
#include "look/dialogs/common_dialog.h"
#include "look/images/skin_image_mgr.h"
#include "look/skin/menu_property.h"
#include "look/skin/skins.h"
#include "platform/http_form_post.h"
#include "platform/settings.h"
#include "test_support/juce_session.h"

namespace account_test {

namespace {

// Owns the service for the whole run. The raw server pointer is what service() hands out, so it
// may be used only between started() and ending().
class AccountSession : public JuceSession {
public:
    qvaccount::AccountServer* server = nullptr;

protected:
    void started() override {
        qvaccount::AccountServerOptions options;
        options.api.testControls = true;
        options.keepPosts = true;
        options.api.menuJson = R"([{"menu_id": 1, "menu_name": "系统", "child": [{"menu_id": 1, "menu_name": "首页", "page_name": "home.json"}]}])";
        owned = std::make_unique<qvaccount::AccountServer>(options);
        server = owned.get();
        // The program's settings are read once per process, from the current directory.
        folder = makeTestFolder("qv_account_settings");
        // The port is known only once the server exists, so the settings are written after it is
        // made.
        folder.getChildFile("settings.json")
            .replaceWithText(R"({"account": {"host": "127.0.0.1", "port": )" + juce::String(server->port()) +
                             R"(, "timeoutMs": )" + juce::String(kTimeoutMs) +
                             R"(}, "service": {"telephone": "400-000-0000"}})");
        // The folder is current just long enough for Settings::current() to make its one read; the
        // old directory is then put back, so the rest of the run doesn't depend on this folder.
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        platform::Settings::current();
        previous.setAsCurrentWorkingDirectory();
    }
    void ending() override {
        owned.reset();
        folder.deleteRecursively();
    }

private:
    std::unique_ptr<qvaccount::AccountServer> owned;
    juce::File folder;
};

// Registered during static initialisation, before the tests run. GoogleTest owns the environment
// and deletes it, so nothing here may.
AccountSession* const session = static_cast<AccountSession*>(::testing::AddGlobalTestEnvironment(new AccountSession()));

// The control post after which posts() counts.
std::string lastMark;
// Numbers the marks, so that an earlier mark still in the history never equals the latest one.
int marks = 0;

}  // namespace

qvaccount::AccountServer& service() { return *session->server; }

// The assertion leaves only this function; a caller that must not go on after a refusal has to
// test HasFatalFailure() itself.
void control(const std::string& body) {
    std::string reply;
    ASSERT_EQ(platform::httpFormPost("127.0.0.1", std::to_string(service().port()), qvaccount::kControlPath, body, reply), 0)
        << body;
}

// Walks the whole history and starts again at the latest mark, leaving out the control posts. With
// the history A, mark=1, B, code=5, C and lastMark "mark=1", the result is B, C.
std::vector<qvservice::ReceivedPost> posts() {
    const auto all = service().received();
    std::vector<qvservice::ReceivedPost> since;
    for (const auto& post : all) {
        if (post.path == qvaccount::kControlPath) {
            if (post.body == lastMark)
                since.clear();
        } else {
            since.push_back(post);
        }
    }
    return since;
}

void clearPosts() {
    lastMark = "mark=" + std::to_string(++marks);
    control(lastMark);
}

// Gives "139" and eight digits: seven from the clock in milliseconds, one from the counter. Clock
// part 1234567 and counter 3 give 13912345673; clock part 42 and counter 1 give 421, padded to
// 13900000421. The counter digit keeps up to ten calls in a row within one millisecond apart.
std::string freshPhone() {
    static int counter = 0;
    const auto suffix = std::to_string((juce::Time::currentTimeMillis() % 10000000) * 10 + (++counter % 10));
    return "139" + std::string(8 - std::min<size_t>(8, suffix.size()), '0') + suffix.substr(0, 8);
}

// The values go into the form body as they are, so neither may hold a character such as & that has
// a meaning there.
void registerAtService(const std::string& phone, const std::string& password) {
    std::string reply;
    ASSERT_EQ(platform::httpFormPost("127.0.0.1", std::to_string(service().port()), "/user/index/add",
                                     "username=" + phone + "&password=" + password + "&catid=68", reply),
              0);
    ASSERT_NE(reply.find("10000"), std::string::npos) << reply;
}

// A post that fails and a login that is refused both give false.
bool serviceAcceptsLogin(const std::string& phone, const std::string& password) {
    std::string reply;
    return platform::httpFormPost("127.0.0.1", std::to_string(service().port()), "/api/softqvsv/login",
                                  "phone=" + phone + "&password=" + password + "&catid=68&device_id=TEST",
                                  reply) == 0 &&
           reply.find("\"code\":10000") != std::string::npos;
}

void runMessages(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

// When the condition already holds, the action runs at once, before this returns. Otherwise a
// single-shot timer tries again and passes both functions on. There is no limit on the tries, so
// whatever they capture by reference must live until the condition holds.
void whenReady(std::function<bool()> condition, std::function<void()> action) {
    if (condition()) {
        action();
        return;
    }
    juce::Timer::callAfterDelay(20, [condition = std::move(condition), action = std::move(action)]() mutable {
        whenReady(std::move(condition), std::move(action));
    });
}

// The hook is one for the whole process and captures this object's address, so only one recorder
// can be in force at a time and it must stay where it was made.
DialogRecorder::DialogRecorder(int resultToGive) : result(resultToGive) {
    CQvCommonDialog::setModalLoopHook([this](CQvCommonDialog& dialog) {
        SeenDialog entry;
        entry.title = dialog.getName();
        // Other contents leave kind at -1, which is how messages() tells them apart.
        if (auto* box = dynamic_cast<MsgComponent*>(dialog.getContentComponent())) {
            entry.message = box->getMessage();
            entry.button = box->getButton().getButtonText();
            entry.kind = box->getKind();
        }
        seen.push_back(entry);
        // Cleared for each dialog before onShown, so a callback has to set it again for every
        // dialog it wants left open.
        keepRunning = false;
        if (onShown)
            onShown(dialog);
        // onShown may already have ended the dialog, and its result must then stand. The argument
        // false also counts a dialog that has another modal one above it.
        if (!keepRunning && dialog.isCurrentlyModal(false))
            dialog.exitModalState(result);
    });
}

// The call is posted, so open() starts from within the loop that runUntil drives. A separate flag
// marks the end because open() may return any number.
int runDialog(std::function<int()> open, int limitMs) {
    int result = -1;
    bool done = false;
    juce::MessageManager::callAsync([&] {
        result = open();
        done = true;
    });
    runUntil([&] { return done; }, limitMs);
    return result;
}

// The second half runs later from a timer: the page must still exist then, and code and password
// are kept as bare pointers, so pass literals or strings that outlast the wait.
void fillPhoneCodeForm(PhoneCodeForm& page, const std::string& phone, const char* code, const char* password) {
    page.getPhoneEditor().setText(juce::String(phone));
    page.buttonClicked(&page.getCodeButton());
    whenReady([&page] { return page.hasServiceCode(); },
              [&page, code, password] {
                  page.getCodeEditor().setText(code);
                  page.getPasswordEditor().setText(password);
                  // The two pages have their own buttons, so the real type decides which one is
                  // pressed.
                  if (auto* registration = dynamic_cast<register_*>(&page))
                      registration->buttonClicked(&registration->getRegisterButton());
                  else if (auto* recovery = dynamic_cast<RetrivePswFir*>(&page))
                      recovery->buttonClicked(&recovery->getNextButton());
              });
}

// Looks at every second pixel of every second row, so a 100 by 60 picture costs at most 1500
// reads. Both loops stop once limit colours are found, so the result never exceeds a positive
// limit.
int distinctColours(const juce::Image& image, int limit) {
    std::set<juce::uint32> seen;
    for (int y = 0; y < image.getHeight() && static_cast<int>(seen.size()) < limit; y += 2)
        for (int x = 0; x < image.getWidth() && static_cast<int>(seen.size()) < limit; x += 2)
            seen.insert(image.getPixelAt(x, y).getARGB());
    return static_cast<int>(seen.size());
}

std::vector<juce::String> DialogRecorder::messages() const {
    std::vector<juce::String> all;
    for (const auto& dialog : seen)
        if (dialog.kind >= 0)
            all.push_back(dialog.message);
    return all;
}

// Without this the hook would go on using a recorder that no longer exists.
DialogRecorder::~DialogRecorder() { CQvCommonDialog::setModalLoopHook(nullptr); }

// Builds the functions the loading calls in place of the real data module. They hold this object's
// address, so it must outlive their use and not move.
PreMarket_Data::Requests LoadingDataModule::requests() {
    PreMarket_Data::Requests r;
    // Records each request twice: in the module, which gives the id, and in basics, from which
    // answerAll() replies.
    const auto ask = [this](unsigned short kind, int count, const Receiver& receiver) {
        for (int i = 0; i < count; ++i) {
            const int id = module.ask({0, kind, {}, {}}, receiver);
            basics.push_back({id, kind, {}, receiver});
        }
        return count;
    };
    // Asking for code tables is what begins a pass: its receiver is stored and the previous pass's
    // requests are dropped. Block lists only add to basics, so after both calls it holds 5 + 3 = 8
    // requests.
    r.codeTables = [this, ask](const Receiver& receiver) {
        passes.push_back(receiver);
        basics.clear();
        return ask(RequestKind::CodeTable, 5, receiver);
    };
    r.blockLists = [ask](const Receiver& receiver) { return ask(RequestKind::BlockList, 3, receiver); };
    r.releaseBasics = [this](const Receiver&) { ++basicsReleased; };
    // Read at the time of the call, so a test can change paths until the loading asks for them.
    r.blockPaths = [this] { return paths; };
    // Kept out of basics, so answerAll() does not answer these; memberPaths() finds them in the
    // module.
    r.blockMembers = [this](const std::string& path, const Receiver& receiver) {
        return module.ask({0, RequestKind::BlockMembers, path, {}}, receiver);
    };
    r.unsubscribe = [this](int id, const Receiver& receiver) { module.unsubscribe(id, receiver); };
    return r;
}

std::vector<std::string> LoadingDataModule::memberPaths() const {
    std::vector<std::string> found;
    for (const auto& request : module.requestsWhere([](const Request& r) { return r.kind == RequestKind::BlockMembers; }))
        found.push_back(request.blockPath);
    return found;
}


void LoadingDataModule::reply(unsigned short kind, int requestId, int pass) {
    ProgressInfo info{};
    std::strcpy(info.text, "完成");
    info.param = 3;
    // A pass of -1 means the latest, 0 the first, which lets a test send a late reply to an
    // earlier pass. An index without a pass, or no pass at all, makes at() throw.
    const auto& receiver = passes.at(pass < 0 ? passes.size() - 1 : static_cast<size_t>(pass));
    FakeDataModule<Request>::answer({requestId, kind, {}, receiver}, kind, 3, &info, sizeof(info));
}

// Carries no data, unlike reply(). At least one pass must have begun.
void LoadingDataModule::failedReply(unsigned short kind) {
    FakeDataModule<Request>::answer({1, kind, {}, passes.back()}, kind, 0, nullptr, 0);
}

// Needs a pass to have begun, so wait until passes is not empty before calling. The receiver must
// also still be alive.
void LoadingDataModule::answerAll(int extraMemberReplies) {
    ASSERT_FALSE(passes.back().expired());
    for (const auto& request : basics)
        FakeDataModule<Request>::answer(request, request.kind, 0, nullptr, 0);
    // Replies of kind 2 to ids the loading never asked for.
    const int last = basics.empty() ? 0 : basics.back().id;
    // With a last id of 15 and three extra replies, the ids are 17, 19 and 21.
    for (int i = 1; i <= extraMemberReplies; ++i)
        FakeDataModule<Request>::answer({last + 2 * i, RequestKind::BlockMembers, {}, passes.back()},
                                          RequestKind::BlockMembers, 0, nullptr, 0);
}

void AccountTest::SetUp() {
    ScratchFolderTest::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be tested
    // here before its folder is used.
    if (HasFatalFailure())
        return;
    CUserMgr::useFiles({dir.getChildFile("set.xml"), dir.getChildFile("private").getChildFile("install")});
    platform::log::setLoggerPath(programLog(), dir.getChildFile("log").getFullPathName().toStdString());
    // Must come before loadSkin("res"), which names the pictures through this link.
    ASSERT_TRUE(juce::File(QV_BUILD_DIR "/res").createSymbolicLink(dir.getChildFile("res"), true));
    skin = std::make_unique<LookAndFeel_S1>();
    // JUCE keeps only the pointer; the skin member keeps the object alive.
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
    CSkinImageMgr::getInstance()->loadSkin("res");
    // The mark follows the reset, so whatever the reset does to the kept posts, posts() still
    // finds its mark and starts out empty.
    control("reset=1");
    clearPosts();
}

void AccountTest::TearDown() {
    // Lets messages and short timers still under way finish while the managers and the skin exist.
    runMessages(20);
    CUserMgr::deleteInstance();
    PreMarket_Data::deleteInstance();
    MenuPropery::deleteInstance();
    CSkinImageMgr::deleteInstance();
    // JUCE must let go of the skin before it is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    skin.reset();
    ScratchFolderTest::TearDown();
}

void AccountTest::writeFile(const char* name, const juce::String& text) {
    ASSERT_TRUE(dir.getChildFile(name).replaceWithText(text));
}

juce::StringArray AccountTest::loggedLines(const juce::String& text) const {
    // Lines still waiting to be written would otherwise be missing from the file read below.
    platform::log::flush();
    juce::StringArray lines, holding;
    dir.getChildFile("log").getChildFile("QvStock.log").readLines(lines);
    for (const auto& line : lines)
        if (line.contains(text))
            holding.add(line);
    return holding;
}

// Redirects the loading before the test body can start one.
void LoadingTest::SetUp() {
    AccountTest::SetUp();
    PreMarket_Data::useRequests(loading.requests(), loading.clock());
}

void LoadingTest::TearDown() {
    // Goes first because it deletes the loading's instance, which may still call the test's
    // functions. Only then are the real requests and the wall clock put back, before the loading
    // member is destroyed.
    AccountTest::TearDown();
    PreMarket_Data::useRequests(PreMarket_Data::Requests::dataModule(), [] { return std::int64_t(std::time(nullptr)); });
}

juce::Component* controlWithKeys(juce::Component& page) {
    auto* control = juce::Component::getCurrentlyFocusedComponent();
    if (control == nullptr || control == &page || !page.isParentOf(control))
        return nullptr;
    // Climbs to the page's direct child: for the text box inside a combo box this gives the combo
    // box. The isParentOf test above guarantees that the climb ends.
    while (control->getParentComponent() != &page)
        control = control->getParentComponent();
    return control;
}

// Draws the page into a picture and compares one pixel at the middle of each side with the mark's
// colour. The control must be a direct child of the page, since its bounds are used as page
// coordinates.
bool focusMarkShown(juce::Component& page, juce::Component& control) {
    const auto picture = page.createComponentSnapshot(page.getLocalBounds());
    const auto mark = control.findColour(colour_ids::focusMark);
    const auto near = [&](int x, int y) {
        const auto pixel = picture.getPixelAt(x, y);
        // The three channel differences are added: 10 + 10 + 15 = 35 counts as the same colour, 20
        // + 10 + 10 = 40 does not.
        return std::abs(pixel.getRed() - mark.getRed()) + std::abs(pixel.getGreen() - mark.getGreen()) +
                   std::abs(pixel.getBlue() - mark.getBlue()) <
               40;
    };
    auto* box = dynamic_cast<juce::ComboBox*>(&control);
    // A combo box being edited is marked just inside its own edge, other controls on a ring
    // outside it. JUCE's right and bottom lie one past the last pixel, hence the - 1 in the points
    // below: top 10 and height 20 give bottom 30 and last row 29.
    const auto edge = box != nullptr && LookAndFeelBase::editsWithin(*box)
                          ? control.getBounds().reduced(1)
                          : control.getBounds().expanded(LookAndFeelBase::focusMarkGap - 1);
    // Each side of the mark that lies on the page (a control at its edge loses the sides beyond).
    const juce::Point<int> sides[] = {{edge.getCentreX(), edge.getY()},
                                      {edge.getCentreX(), edge.getBottom() - 1},
                                      {edge.getX(), edge.getCentreY()},
                                      {edge.getRight() - 1, edge.getCentreY()}};
    int shown = 0, onPage = 0;
    for (const auto& at : sides) {
        if (!page.getLocalBounds().contains(at))
            continue;
        ++onPage;
        shown += near(at.x, at.y) ? 1 : 0;
    }
    // Every side on the page must show the mark, and at least two must be there to judge by: a
    // control in a corner can pass with two, but two marked out of three fails.
    return onPage >= 2 && shown == onPage;
}

}  // namespace account_test
