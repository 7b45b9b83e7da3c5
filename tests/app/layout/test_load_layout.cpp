// Building a page: content by type name, the properties and linkage each content is given, its
// first security, the main module and the active pane.
#include "frame/components/component_mgr.h"
#include "frame/components/placeholder_content.h"
#include "layout_test_support.h"

// Builds small pages from JSON and inspects the stub contents that result: which type is made,
// which properties, first message and subscriptions it gets, and which pane receives keys.
// Contents are looked up by their whole name, so a test that builds twice destroys the first page
// before the second. First messages are posted, not sent, so the tests call deliverPostedMessages
// before they read them. The active pane is shared by all pages and is cleared when a pane is
// destroyed.
TEST_F(LayoutTest, ContentIsMadeByTypeNameAndRegisteredUnderTheWholeName) {
    struct Case {
        const char* name;
        const char* madeAs;  // null: nothing is made
    };
    const Case cases[] = {
        {"KChart", "KChart"},
        {"KChart_2", "KChart"},
        {"_KChart", nullptr},          // "_" first: the whole name is the type name
        {"RankList", "RankList"},
        {"RankList_2", nullptr},       // compared by its whole name
        {"BlockTopList_1", nullptr},
        {"TimeDetailLite_ssi", "TimeDetailLite"},
        {"TimeDetail", "TimeDetail"},
        {"QvAlgorithm", nullptr},
        {"WebBrowser", nullptr},       // a web page needs its "Archive" object
        {"NoSuchType", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto layout = juce::String(R"({"CONTENTNAME": ")") + c.name + R"("})";
        build(layout.toRawUTF8());
        auto* made = stub(c.name);
        // A name that makes nothing is no failure of the page: the root is still there, just
        // without a child.
        if (c.madeAs == nullptr) {
            EXPECT_EQ(made, nullptr) << c.name;
            EXPECT_EQ(root->getNumChildComponents(), 0) << c.name << ": an empty pane";
        } else {
            ASSERT_NE(made, nullptr) << c.name;
            // The request carries the name as the layout wrote it, suffix included, so the type
            // name is worked out from it again: "KChart_2" gives "KChart".
            EXPECT_EQ(ContentFactory::typeNameOf(made->request.name), c.madeAs);
            // A page of a single leaf has no split, so the root itself is the pane and the content
            // fills it.
            EXPECT_EQ(made->getParentComponent(), root.get());
            EXPECT_EQ(boundsOf(c.name), root->getLocalBounds());
        }
        root.reset();
    }
}

TEST_F(LayoutTest, ATypeNotBuiltYetShowsAPlaceholderWithItsTypeName) {
    // A type registered without a creator is known but cannot be made, which is the case that
    // leads to a placeholder; an unregistered name would leave the pane empty.
    ContentFactory::getInstance().registerType("NotBuiltYet", ContentType());
    build(R"({"CONTENTNAME": "NotBuiltYet_ssi", "Archive": {}, "DefaultCode": "SH600000"})");
    auto* placeholder = dynamic_cast<PlaceholderContent*>(content("NotBuiltYet_ssi"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getTypeName(), "NotBuiltYet");
    EXPECT_TRUE(placeholder->isVisible());
    deliverPostedMessages();  // its first linkage message arrives and is ignored
}

// Placeholders printed the class name ("MinuteView", "FinancialView") for a user to read.
TEST_F(LayoutTest, APlaceholderSaysInTheProgramsWordsWhatIsNotOpenYet) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"MinuteView_main", "分时走势 — 暂未开放"},
        {"KChart", "K线图 — 暂未开放"},
        {"FinancialView_ssi", "财务数据 — 暂未开放"},
        {"SomethingNew_1", "此功能 — 暂未开放"},
    };
    // The placeholders are made directly, without a page, so registration plays no part. A type
    // name without a wording of its own, such as "SomethingNew", gets the general one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceholderContent placeholder(c.name, ContentFactory::typeNameOf(c.name));
        // The expected text needs fromUTF8, since a juce::String made from a plain char pointer
        // takes ASCII only.
        EXPECT_EQ(placeholder.getShownText(), juce::String::fromUTF8(c.shown));
    }
}

TEST_F(LayoutTest, ATypeRegistersOnceUnderATypeName) {
    auto& factory = ContentFactory::getInstance();
    const auto stubType = ContentType().madeBy([](const ContentRequest& r) { return std::make_unique<StubContent>(r); });
    // Each refusal leaves the factory as it was; a name can be taken even when its type makes
    // nothing, as with "QvAlgorithm".
    EXPECT_FALSE(factory.registerType("KChart", stubType)) << "already registered";
    EXPECT_FALSE(factory.registerType("QvAlgorithm", stubType)) << "registered as making nothing";
    EXPECT_FALSE(factory.registerType("KChart_2", stubType)) << "no type name";
    EXPECT_FALSE(factory.registerType("", stubType));
    // Replacing a creator needs a type that is already registered, so it cannot be used to add
    // one.
    EXPECT_FALSE(factory.replaceCreator("NoSuchType", stubType.creator));

    // A type a subsystem adds later is laid out like the others.
    ASSERT_TRUE(factory.registerType("LateType", stubType));
    build(R"({"CONTENTNAME": "LateType_1"})");
    EXPECT_NE(stub("LateType_1"), nullptr);
}

TEST_F(LayoutTest, EveryContentGetsThePageCodeFirstWhateverItsDefault) {
    // The three leaves cover a default code with extra keys, a default code alone, and no default
    // code at all.
    const char* layout = R"({"RESIZEBAR": 0, "WIDTHPERCENT": 0.5,
        "FIRSTCOMPONENT": {"CONTENTNAME": "KChart", "Archive": {}, "DefaultCode": "SH600000",
                           "Offset": 3, "PageKeySpace": "k"},
        "SECONDCOMPONENT": {"RESIZEBAR": 1, "HIGHTPERCENT": 0.5,
            "FIRSTCOMPONENT": {"CONTENTNAME": "CommodityTitle", "DefaultCode": "SH600036"},
            "SECONDCOMPONENT": {"CONTENTNAME": "ReportList"}}})";

    // The page code differs from both defaults, so a content that fell back to its own would show
    // up below.
    build(layout, 1000, 500, "SZ000001", "", 1, "__default");
    EXPECT_TRUE(stub("KChart")->received.empty()) << "delivered once the page is built";
    deliverPostedMessages();
    for (const auto* name : {"KChart", "CommodityTitle", "ReportList"}) {
        // Exactly one message each: the default code is not sent as well as the page code.
        ASSERT_EQ(stub(name)->received.size(), 1u) << name;
        const auto& message = stub(name)->received[0];
        EXPECT_EQ(message["TO_COMPONENT_NAME"].toString(), name);
        EXPECT_EQ(static_cast<int>(message["FunctionNo"]), 200);
        EXPECT_EQ(message["Code"].toString(), "SZ000001") << name;
        EXPECT_EQ(static_cast<int>(message["TypeLinkage"]), 1);
        EXPECT_EQ(message["SourceLinkage"].toString(), "__default");
    }
    // The raw text is compared as well, which fixes the order of the keys and the layout of the
    // message. Offset and PageKeySpace are copied from the leaf and stand between the code and the
    // linkage.
    EXPECT_EQ(stub("KChart")->texts[0],
              messageText({"{", R"(  "TO_COMPONENT_NAME": "KChart",)", R"(  "FunctionNo": 200,)",
                           R"(  "Code": "SZ000001",)", R"(  "Offset": 3,)", R"(  "PageKeySpace": "k",)",
                           R"(  "TypeLinkage": 1,)", R"(  "SourceLinkage": "__default")", "}"}));
    EXPECT_EQ(static_cast<int>(stub("KChart")->received[0]["Offset"]), 3);
    EXPECT_EQ(stub("KChart")->received[0]["PageKeySpace"].toString(), "k");
    // A key the leaf does not have is left out of the message, not sent as zero.
    EXPECT_FALSE(stub("CommodityTitle")->received[0].hasProperty("Offset"));
    root.reset();

    // Without a page code only the contents with a default code are told one.
    build(layout);
    deliverPostedMessages();
    // With an empty page code each content falls back to its own default; ReportList has none, so
    // it gets no message instead of one with an empty code.
    EXPECT_EQ(summary(stub("KChart")->received), std::vector<juce::String>{"200:SH600000"});
    EXPECT_EQ(summary(stub("CommodityTitle")->received), std::vector<juce::String>{"200:SH600036"});
    EXPECT_TRUE(stub("ReportList")->received.empty());
}

TEST_F(LayoutTest, AWebPageWithoutAddressShowsTheRequestedOneUnlinked) {
    // Here the page code is a web address and the block is its title. Both reach the content in
    // its request, and no linkage message follows, as the address is not a security code.
    build(R"({"CONTENTNAME": "WebBrowser", "Archive": {"mainModule": true}})", 1000, 500,
          "http://127.0.0.1:18083/#/news/1", juce::String::fromUTF8("内容详情"));
    deliverPostedMessages();
    auto* page = stub("WebBrowser");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->request.address, "http://127.0.0.1:18083/#/news/1");
    EXPECT_EQ(page->request.title, juce::String::fromUTF8("内容详情"));
    EXPECT_TRUE(page->received.empty());
    root.reset();

    build(R"({"CONTENTNAME": "WebBrowser_F10", "Archive": {"url": "http://h/#/f10/#stock#"}})", 1000, 500, "SH600000");
    deliverPostedMessages();
    page = stub("WebBrowser_F10");
    ASSERT_NE(page, nullptr);
    // An address from the layout is handed over with its "#stock#" mark still in place; the
    // security arrives apart from it, in the first message.
    EXPECT_EQ(page->request.address, "http://h/#/f10/#stock#");
    EXPECT_EQ(page->request.title, "");
    EXPECT_EQ(summary(page->received), std::vector<juce::String>{"200:SH600000"});
}

TEST_F(LayoutTest, ContentPropertiesCarryThePageRequest) {
    // The block and linkage of the page are merged into the properties, under names that depend on
    // the type: "TypeLinkage" for ReportList, "typeLinkage" for the other two. The "junk" entry
    // checks that a list item that is not an object does no harm.
    build(R"({"RESIZEBAR": 0, "WIDTHPERCENT": 0.5,
        "FIRSTCOMPONENT": {"RESIZEBAR": 1, "HIGHTPERCENT": 0.5,
            "FIRSTCOMPONENT": {"CONTENTNAME": "ReportList", "Archive": {"componentType": 1, "SelectorPos": 2}},
            "SECONDCOMPONENT": {"CONTENTNAME": "LiteQuotationComponent", "Archive": {}}},
        "SECONDCOMPONENT": {"CONTENTNAME": "CombineComponent_mystock", "Archive": {
            "CombineContent": [{"ContentName": "RecentBrowseList"}, {"ContentName": "MyStockList"}, "junk"]}}})",
          1000, 500, "", juce::String::fromUTF8("市场/沪深市场/上证A股"), 1, "__default");

    // The reference points into the stub, so it may be used only until the page is destroyed.
    const auto& list = stub("ReportList")->properties;
    EXPECT_EQ(list["defaultBlock"].toString(), juce::String::fromUTF8("市场/沪深市场/上证A股"));
    EXPECT_EQ(static_cast<int>(list["TypeLinkage"]), 1);
    EXPECT_EQ(list["SourceLinkage"].toString(), "__default");
    EXPECT_EQ(static_cast<int>(list["componentType"]), 1);
    ASSERT_NE(stub("ReportList")->getSelector(), nullptr) << "the base read its own keys";

    EXPECT_EQ(static_cast<int>(stub("LiteQuotationComponent")->properties["typeLinkage"]), 1);

    const auto& combination = stub("CombineComponent_mystock")->properties;
    EXPECT_EQ(static_cast<int>(combination["typeLinkage"]), 1);
    // The source linkage goes to the "MyStockList" entry alone; "RecentBrowseList" before it stays
    // as the layout wrote it.
    EXPECT_FALSE(combination["CombineContent"][0].hasProperty("SourceLinkage"));
    EXPECT_EQ(combination["CombineContent"][1]["SourceLinkage"].toString(), "__default");
    root.reset();

    // A type linkage of -1 counts as none.
    build(R"({"CONTENTNAME": "LiteQuotationComponent", "Archive": {}})", 1000, 500, "", "", -1, "");
    EXPECT_FALSE(stub("LiteQuotationComponent")->properties.hasProperty("typeLinkage"));
}

TEST_F(LayoutTest, LinkageEntriesSubscribeTheContent) {
    // The two entries for 200 add up instead of the later one replacing the earlier. The entry
    // without senders and the one that is not an object subscribe to nothing.
    build(R"({"CONTENTNAME": "CommodityTitle", "LINKAGE": [
        {"funcno": 200, "byComponentName": ["MinuteView", "KEYBOARDSPIRIT"]},
        {"funcno": 201},
        "junk",
        {"funcno": 200, "byComponentName": ["KChart"]}]})");
    auto* title = stub("CommodityTitle");
    ASSERT_NE(title, nullptr);
    for (const auto* sender : {"MinuteView", "KEYBOARDSPIRIT", "KChart"})
        EXPECT_TRUE(title->isSubscribed(200, sender)) << sender;
    EXPECT_FALSE(title->isSubscribed(201, "MinuteView"));

    // A linkage broadcast reaches it after its first message, in order.
    title->received.clear();
    // The three broadcasts differ in sender and code. The title is not subscribed to ReportList,
    // so SH600002 must be missing while the other two keep their order.
    CComponentMgr::getInstance()->broadcastLinkage(
        R"({"BY_COMPONENT_NAME": "MinuteView", "TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 200, "Code": "SH600001"})");
    CComponentMgr::getInstance()->broadcastLinkage(
        R"({"BY_COMPONENT_NAME": "ReportList", "TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 200, "Code": "SH600002"})");
    CComponentMgr::getInstance()->broadcastLinkage(
        R"({"BY_COMPONENT_NAME": "KChart", "TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 200, "Code": "SH600003"})");
    deliverPostedMessages();
    EXPECT_EQ(summary(title->received), (std::vector<juce::String>{"200:SH600001", "200:SH600003"}));
}

TEST_F(LayoutTest, TheMainModuleIsTheFirstMarkedContentFirstChildFirst) {
    // Two contents are marked. The search finishes the whole first child before the second, so
    // MinuteView wins although it lies deeper than KChart.
    build(R"({"RESIZEBAR": 0, "WIDTHPERCENT": 0.5,
        "FIRSTCOMPONENT": {"RESIZEBAR": 1, "HIGHTPERCENT": 0.5,
            "FIRSTCOMPONENT": {"CONTENTNAME": "CommodityTitle", "Archive": {}},
            "SECONDCOMPONENT": {"CONTENTNAME": "MinuteView", "Archive": {"mainModule": true}}},
        "SECONDCOMPONENT": {"CONTENTNAME": "KChart", "Archive": {"mainModule": true}}})");
    EXPECT_EQ(root->findMainModule(), content("MinuteView"));
    root.reset();
    build(R"({"CONTENTNAME": "KChart", "Archive": {}})");
    EXPECT_EQ(root->findMainModule(), nullptr);
}

TEST_F(LayoutTest, KeysGoToTheActivePaneWhichAClickOrTheLayoutChooses) {
    build(R"({"RESIZEBAR": 0, "WIDTHPERCENT": 0.5,
        "FIRSTCOMPONENT": {"CONTENTNAME": "ReportList"},
        "SECONDCOMPONENT": {"CONTENTNAME": "KChart", "FOCUSKEYBOARD": true}})");
    // The active pane is the pane that holds the content, not the content itself, hence the
    // parent.
    EXPECT_EQ(BaseContent::getActivePane(), content("KChart")->getParentComponent());
    EXPECT_TRUE(root->dispatchKey(juce::KeyPress(juce::KeyPress::F5Key)));
    EXPECT_EQ(stub("KChart")->keys, 1);

    auto* list = stub("ReportList");
    // The stub will now answer that it did not use the key. That separates the two checks below:
    // the key still reaches the list and is counted, and its false comes back through dispatchKey.
    list->takesKeys = false;
    // The event is made by hand with the list as both its component and its origin, so no window
    // or real pointer is needed.
    list->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 1.0f,
                                     0.0f, 0.0f, 0.0f, 0.0f, list, list, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ(BaseContent::getActivePane(), list->getParentComponent());
    EXPECT_FALSE(root->dispatchKey(juce::KeyPress(juce::KeyPress::returnKey))) << "the list's own answer";
    EXPECT_EQ(list->keys, 1);
    // Still one: the pane that was active before no longer gets keys.
    EXPECT_EQ(stub("KChart")->keys, 1);

    root.reset();
    EXPECT_EQ(BaseContent::getActivePane(), nullptr);
}

// The active pane is one static value, and destroying a pane clears it without asking whether that
// pane was the active one. A pane made and dropped in passing therefore takes the keyboard away
// from a page that is still open.
TEST_F(LayoutTest, DestroyingAnyPaneClearsTheActivePane) {
    build(R"({"CONTENTNAME": "KChart", "FOCUSKEYBOARD": true})");
    ASSERT_EQ(BaseContent::getActivePane(), root.get());
    { BaseContent other; }
    EXPECT_EQ(BaseContent::getActivePane(), nullptr);
}
