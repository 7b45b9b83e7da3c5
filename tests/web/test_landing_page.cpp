// The landing pop-up: the marketing reply, the picture downloads (JPEG with a length only, http
// and https only, redirects, a size limit), one download for two replies, the carousel's markers
// and the preference posts.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include "look/widgets/toggle_button.h"
#include "web/landing/landing_reply.h"
#include "web/landing/sell_page.h"
#include "web_test_support.h"

namespace {

using namespace web_test;

// A really encoded picture, so that the page can decode it. The default width of 40 is read back
// from the shown item at the end of the download test. The size goes into the string's constructor
// because the bytes may contain zeros, which would otherwise end it early.
std::string jpegBytes(int w = 40, int h = 30) {
    juce::Image image(juce::Image::RGB, w, h, true);
    image.clear(image.getBounds(), juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream(image, out);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

// A sound picture of the same size as the default JPEG, so that its refusal comes from its format
// and not from damaged data.
std::string pngBytes() {
    juce::Image image(juce::Image::RGB, 40, 30, true);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

// A web server on loopback that answers each path with a whole raw HTTP answer of the test's.
class RawServer {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back for
    // base(). The socket listens before the thread starts: a client that connects straight after
    // construction waits in the backlog instead of being turned away.
    RawServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t size = sizeof(address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        ::listen(fd, 16);
        worker = std::thread([this] { serve(); });
    }
    ~RawServer() {
        // The order matters: the flag is set first, then shutdown wakes a worker blocked in
        // accept, which gets a negative result and returns. Without that wake-up the join would
        // wait for a connection that never comes.
        stopping = true;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        worker.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
    // Give the answers before the first request: the worker looks them up in the map without a
    // lock.
    void answer(const std::string& path, const std::string& raw) { answers[path] = raw; }
    // The length is taken from the body, so header and data agree. Answers that need a missing
    // length or a redirect are written out by hand in the tests.
    static std::string withLength(const std::string& type, const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    }
    int requests() const { return served; }

private:
    // Takes one connection at a time: reads the request's headers, sends the whole answer stored
    // for its path and closes. The close also marks the end of a body that was sent without a
    // length.
    void serve() {
        while (!stopping) {
            const int client = ::accept(fd, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[2048];
            // The headers may arrive in pieces, so the blank line is searched for in everything
            // received so far; one split between two reads is still found. A client that hangs up
            // ends the loop as well.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const auto got = ::recv(client, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            ++served;
            // The path stands between the first two spaces. In "GET /ok.jpg HTTP/1.1" it starts at
            // 4 and the next space is at 11, which gives the 7 characters of "/ok.jpg".
            const auto pathStart = request.find(' ') + 1;
            const auto path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
            const auto found = answers.find(path);
            // A path without an answer gets a 404, which is what the request for /missing.jpg
            // relies on. MSG_NOSIGNAL makes sending to a client that has already hung up return an
            // error instead of raising SIGPIPE, which would end the test program.
            const std::string raw = found != answers.end() ? found->second : "HTTP/1.0 404 Not Found\r\n\r\n";
            ::send(client, raw.data(), raw.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int fd = -1;
    int port = 0;
    // Atomic because the destructor sets it on the test's thread while the worker reads it.
    std::atomic<bool> stopping{false};
    std::atomic<int> served{0};
    std::map<std::string, std::string> answers;
    std::thread worker;
};

TEST(LandingReplyTest, ReadsObjectAndArrayDataAndRefusesOtherReplies) {
    // Three entries give two items: the numeric id 2 is read as the text "2", an empty link does
    // not cost an entry its place, and the third goes because its picture address is empty.
    const auto array = landing::parseReply(
        R"({"code":10000,"data":[{"id":"1","picurl":"http://h/a.jpg","tourl":"https://h/p"},{"id":2,"picurl":"https://h/b.jpg","tourl":""},{"id":"3","picurl":""}]})");
    ASSERT_TRUE(array.has_value());
    ASSERT_EQ(array->size(), 2u);
    EXPECT_EQ((*array)[0].id, "1");
    EXPECT_EQ((*array)[0].link, "https://h/p");
    EXPECT_EQ((*array)[1].id, "2");
    EXPECT_EQ((*array)[1].pictureAddress, "https://h/b.jpg");

    // A single object in place of the array counts as a list of one.
    const auto object = landing::parseReply(R"({"code":10000,"data":{"id":"7","picurl":"http://h/c.jpg","tourl":"http://h/7"}})");
    ASSERT_TRUE(object.has_value());
    ASSERT_EQ(object->size(), 1u);
    EXPECT_EQ((*object)[0].link, "http://h/7");

    // A number too long for JUCE's parser, and one reached past a lead byte without its
    // continuation (which JUCE's parser reads as a digit).
    const std::string overlong = R"({"code":10000,"data":[{"id":"1","picurl":"http://h/a.jpg","n":)";
    // Refused means no value at all, not an empty list: a code other than 10000, no code, no data,
    // or text that is not JSON. In the last case the literal is split after \xf0 because the 6
    // that follows would otherwise be read as part of the hex escape.
    for (const std::string& refused : {std::string(R"({"code":10001,"data":[]})"), std::string(R"({"data":[]})"),
                                      std::string(R"({"code":10000})"), std::string("not json"), std::string(),
                                      overlong + "111111111111111111111}]}", overlong + "-\xf0" "6}],\"x\":111111111111111111111}"})
        EXPECT_FALSE(landing::parseReply(refused).has_value()) << refused;

    // Only web addresses: a picture elsewhere is left out, a link elsewhere is dropped.
    const auto schemes = landing::parseReply(
        R"x({"code":10000,"data":[{"id":"1","picurl":"file:///etc/passwd"},{"id":"2","picurl":"http://h/a.jpg","tourl":"javascript:alert(1)"},{"id":"3","picurl":"ftp://h/b.jpg"}]})x");
    ASSERT_TRUE(schemes.has_value());
    ASSERT_EQ(schemes->size(), 1u);
    EXPECT_EQ((*schemes)[0].id, "2");
    EXPECT_TRUE((*schemes)[0].link.isEmpty());
}

TEST(LandingDownloadTest, TakesJpegWithALengthOverHttpOnly) {
    RawServer server;
    const auto jpeg = jpegBytes();
    server.answer("/ok.jpg", RawServer::withLength("image/jpeg", jpeg));
    // Only the page's part of the test below uses this answer: the missing length is checked
    // there, not on downloadPicture itself.
    server.answer("/nolength.jpg", "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\n" + jpeg);
    server.answer("/picture.png", RawServer::withLength("image/png", pngBytes()));
    server.answer("/moved", "HTTP/1.0 302 Found\r\nLocation: /ok.jpg\r\n\r\n");
    // Redirects to itself, so only the limit on the number of redirects can end the download.
    server.answer("/loop", "HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n");
    server.answer("/elsewhere", "HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n");
    // One byte over the limit, the smallest size that has to be refused.
    server.answer("/big.jpg", RawServer::withLength("image/jpeg", std::string(CSellPage::maxPictureBytes + 1, 'x')));

    platform::HttpCancel cancel;
    const auto downloadPicture = [&cancel](const std::string& address) {
        return CSellPage::downloadPicture(address, cancel);
    };
    const auto result = downloadPicture(server.base() + "/ok.jpg");
    EXPECT_TRUE(result.ok) << result.error;
    // The picture must arrive byte for byte, and the length reported must be the one the server
    // declared.
    EXPECT_EQ(result.body, jpeg);
    EXPECT_EQ(result.contentLength, jpeg.size());
    EXPECT_TRUE(downloadPicture(server.base() + "/moved").ok) << "a redirect is followed";
    const auto loop = downloadPicture(server.base() + "/loop");
    EXPECT_FALSE(loop.ok);
    EXPECT_EQ(loop.error, "too many redirects");
    EXPECT_FALSE(downloadPicture(server.base() + "/elsewhere").ok) << "a redirect out of the web";
    EXPECT_FALSE(downloadPicture(server.base() + "/big.jpg").ok) << "larger than the limit";
    EXPECT_FALSE(downloadPicture("file:///etc/hostname").ok);
    EXPECT_FALSE(downloadPicture(server.base() + "/missing.jpg").ok);

    // The page shows only JPEG that came with its length.
    struct Marketing : CSellPage::Marketing {
        // Sends nothing: the test hands the reply to the page itself through replyArrived.
        void requestLandingPage(const std::string&, std::weak_ptr<Halvor_recv_callback>) override {}
        void postPreference(const std::vector<std::string>&) override {}
    };
    auto page = std::make_shared<CSellPage>(std::make_shared<Marketing>(), CSellPage::downloadPicture, 0);
    page->requestLandingPage();
    const auto entry = [&](const char* id, const char* path) {
        return R"({"id":")" + std::string(id) + R"(","picurl":")" + server.base() + path + R"(","tourl":"http://x/)" + id + R"("})";
    };
    // Of the four entries only "3" is left: "1" has no length, "2" is PNG and "4" is over the
    // limit. One good picture is enough for the window to appear, and the ids and links then cover
    // that picture alone.
    page->replyArrived(R"({"code":10000,"data":[)" + entry("1", "/nolength.jpg") + "," + entry("2", "/picture.png") +
                       "," + entry("3", "/ok.jpg") + "," + entry("4", "/big.jpg") + "]}");
    ASSERT_TRUE(runUntil([&] { return page->getWindow() != nullptr; }));
    ASSERT_EQ(page->getItems().size(), 1u);
    EXPECT_EQ(page->getItems()[0].link, "http://x/3");
    EXPECT_EQ(page->getIds(), std::vector<std::string>{"3"});
    EXPECT_EQ(page->getItems()[0].picture->getWidth(), 40);
}

// A page over a marketing interface that records the preference posts, and pictures that come
// without a network.
class LandingPageTest : public WebTest {
protected:
    struct Marketing : CSellPage::Marketing {
        void requestLandingPage(const std::string& category, std::weak_ptr<Halvor_recv_callback> receiver) override {
            categories.push_back(category);
            this->receiver = receiver;
        }
        void postPreference(const std::vector<std::string>& ids) override { posts.push_back(ids); }
        std::vector<std::string> categories;
        std::weak_ptr<Halvor_recv_callback> receiver;
        std::vector<std::vector<std::string>> posts;
    };

    // Takes a page through its whole course: it asks for the landing page, gets the reply through
    // the receiver it registered, downloads, and is returned once its window is visible.
    std::shared_ptr<CSellPage> shownPage(const std::string& reply) {
        auto page = std::make_shared<CSellPage>(
            marketing,
            [this](const std::string&, platform::HttpCancel&) {
                ++downloads;
                platform::HttpGetResult result;
                result.ok = true;
                result.status = 200;
                result.body = jpegBytes(718, 444);
                // The length has to be filled in by hand, since the page leaves out a picture that
                // came without one.
                result.contentLength = result.body.size();
                return result;
            },
            0);
        page->requestLandingPage();
        if (auto receiver = marketing->receiver.lock())
            receiver->recv(reply);
        EXPECT_TRUE(runUntil([&] { return page->getWindow() != nullptr && page->getWindow()->isVisible(); }));
        return page;
    }
    // Pictures and links are numbered from 0 by position, not by id: for the ids "1", "" and "3"
    // the links are page0, page1 and page2. An empty id is written into the reply as it is.
    static std::string reply(std::initializer_list<const char*> ids) {
        std::string items;
        int n = 0;
        for (const char* id : ids) {
            if (!items.empty())
                items += ",";
            items += R"({"id":")" + std::string(id) + R"(","picurl":"http://h/)" + std::to_string(n) +
                     R"(.jpg","tourl":"http://h/page)" + std::to_string(n) + R"("})";
            ++n;
        }
        return R"({"code":10000,"data":[)" + items + "]}";
    }

    std::shared_ptr<Marketing> marketing = std::make_shared<Marketing>();
    std::atomic<int> downloads{0};
};

TEST_F(LandingPageTest, TwoRepliesDownloadOnce) {
    auto page = std::make_shared<CSellPage>(marketing,
                                            [this](const std::string&, platform::HttpCancel&) {
                                                ++downloads;
                                                // An empty result stands for a download that brought
                                                // no picture, so only the number of attempts matters
                                                // here.
                                                return platform::HttpGetResult{};
                                            },
                                            0);
    page->requestLandingPage();
    EXPECT_EQ(marketing->categories, std::vector<std::string>{"68"});
    // Held to the end of the test, so that there is still a receiver to call after the page has
    // been reset.
    auto receiver = marketing->receiver.lock();
    ASSERT_NE(receiver, nullptr);
    // Either thread may get in first. Both replies name two pictures, so the expected count is 2
    // whichever wins; if both were taken it would reach 4.
    std::thread first([&] { receiver->recv(reply({"1", "2"})); });
    std::thread second([&] { receiver->recv(reply({"3", "4"})); });
    first.join();
    second.join();
    ASSERT_TRUE(runUntil([&] { return downloads == 2; }));
    // The wait above ends as soon as the count is 2, so messages run a little longer to let any
    // further downloads show themselves.
    runMessages(100);
    EXPECT_EQ(downloads, 2) << "the second reply starts nothing";
    EXPECT_EQ(page->getWindow(), nullptr) << "no picture came: nothing shows";

    page.reset();
    receiver->recv(reply({"5"}));
    EXPECT_EQ(downloads, 2) << "a reply after the page is gone is dropped";
}

// The page's end (the program's) cancels a picture's download under way: a server that takes the
// connection and never answers does not hold it for the download's 8 s.
TEST_F(LandingPageTest, TheEndCancelsADownloadUnderWay) {
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t size = sizeof(address);
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    ASSERT_EQ(::listen(silent, 4), 0);  // connections wait in the backlog, never answered

    std::atomic<bool> started{false};
    std::string error;
    auto page = std::make_shared<CSellPage>(
        marketing,
        [&](const std::string& picture, platform::HttpCancel& cancel) {
            // Tells the test that the download has begun; resetting the page before that would
            // leave nothing under way to cancel.
            started = true;
            auto result = CSellPage::downloadPicture(picture, cancel);
            error = result.error;
            return result;
        },
        0);
    page->requestLandingPage();
    auto receiver = marketing->receiver.lock();
    ASSERT_NE(receiver, nullptr);
    receiver->recv(R"({"code":10000,"data":[{"id":"1","picurl":"http://127.0.0.1:)" +
                   std::to_string(ntohs(address.sin_port)) + R"(/a.jpg","tourl":""}]})");
    ASSERT_TRUE(runUntil([&] { return started.load(); }));
    page.reset();
    // Read straight after the reset, with no wait: the text is there only if the page's end waits
    // for the downloader to return. The downloader also writes to locals of this test, so it must
    // not outlive them.
    EXPECT_EQ(error, "cancelled");
    ::close(silent);
}

TEST_F(LandingPageTest, MarkersAdvanceInTurnAndStandStillUnderTheMouse) {
    auto page = shownPage(reply({"1", "2", "3"}));
    auto* carousel = page->getCarousel();
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(page->getWindow()->getName(), "Quillfen");
    ASSERT_EQ(carousel->getNumMarkers(), 3);
    EXPECT_TRUE(carousel->isAdvancing());
    // The carousel's own timer may have turned it while the page was being shown (a loaded
    // machine): the turns are counted from the marker it stands on.
    const int first = carousel->getCurrentMarker();
    std::vector<int> order{first};
    // Four turns over three markers go past the wrap: starting from 1 the order is 1, 2, 0, 1, 2.
    for (int i = 0; i < 4; ++i) {
        carousel->advance();
        order.push_back(carousel->getCurrentMarker());
    }
    EXPECT_EQ(order, (std::vector<int>{first, (first + 1) % 3, (first + 2) % 3, first, (first + 1) % 3}));

    // The marker the four turns ended on, so the mouse is put on the picture now showing.
    const int rested = (first + 1) % 3;
    auto& picture = carousel->getPicture(rested);
    picture.mouseEnter({juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, &picture, &picture,
                        juce::Time(), {}, juce::Time(), 1, false});
    // The turn is asked for directly, so it is advance() itself that must refuse while the mouse
    // rests, whatever the timer does.
    carousel->advance();
    EXPECT_EQ(carousel->getCurrentMarker(), rested) << "the mouse rests on a picture";
    picture.mouseExit({juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, &picture, &picture,
                       juce::Time(), {}, juce::Time(), 1, false});
    carousel->advance();
    const int next = (rested + 1) % 3;
    EXPECT_EQ(carousel->getCurrentMarker(), next);
    // The marker changes at once but the picture takes time to slide, so its position is waited
    // for.
    ASSERT_TRUE(runUntil([&] { return carousel->getPicture(next).getX() == 0; })) << "the next picture slides in";
    // The pictures lie in one row that moves as a whole: with marker 2 showing, the first picture
    // is two widths to the left; with marker 0 it is at 0.
    EXPECT_EQ(carousel->getPicture(0).getX(), -next * CSellComponent::width);

    // One picture has nothing to turn to, so it gets no markers and no advancing.
    auto single = shownPage(reply({"9"}));
    EXPECT_EQ(single->getCarousel()->getNumMarkers(), 0);
    EXPECT_FALSE(single->getCarousel()->isAdvancing());
}

TEST_F(LandingPageTest, PreferencePostsFollowTheCheckBox) {
    struct Case {
        const char* what;
        std::vector<bool> ticks;
        bool clickPicture;
        std::vector<std::vector<std::string>> posts;
    };
    // The posts follow the box's state when the window closes, not each tick: ticking and
    // unticking sends nothing. A click on a picture closes the window too and posts the same. The
    // entry with the empty id is left out, which gives "1" and "3" in a single post.
    const Case cases[] = {
        {"closed without ticking", {}, false, {}},
        {"ticked and unticked again", {true, false}, false, {}},
        {"ticked and closed", {true}, false, {{"1", "3"}}},
        {"ticked and a picture clicked", {true}, true, {{"1", "3"}}},
    };
    for (const auto& c : cases) {
        marketing->posts.clear();
        auto page = shownPage(reply({"1", "", "3"}));
        struct Opener : CSellPage::CListener {
            void openLink(const juce::String& link) override { links.push_back(link); }
            std::vector<juce::String> links;
        } opener;
        // The opener is handed over by address and would go out of scope before the page;
        // resetting the page at the end of the round makes sure the page goes first.
        page->setListener(&opener);
        auto* box = page->getCarousel()->getCheckBox();
        // Synchronous, so each change has been heard before the window is closed.
        for (const bool tick : c.ticks)
            box->setToggleState(tick, juce::sendNotificationSync);
        if (c.clickPicture) {
            page->pictureClicked("http://h/page1");
            EXPECT_EQ(opener.links, std::vector<juce::String>{"http://h/page1"}) << c.what;
        } else {
            page->getWindow()->closeButtonPressed();
        }
        EXPECT_FALSE(page->getWindow()->isVisible()) << c.what;
        EXPECT_EQ(marketing->posts, c.posts) << c.what;
        // The posts are compared once more after this, since the page's end must not repeat the
        // post made on closing.
        page.reset();
        EXPECT_EQ(marketing->posts, c.posts) << c.what << ": nothing more when the page goes";
    }
}

}  // namespace
